package protocol;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import org.junit.jupiter.api.Test;

class TessivaneClassTest {
    @Test
    void classIsCompiledForJava8() throws IOException {
        // The VMs that load the library on 32-bit Windows run Java 8 and later: class file 52.
        try (InputStream in = Tessivane.class.getResourceAsStream("Tessivane.class");
             DataInputStream data = new DataInputStream(in)) {
            assertEquals(0xCAFEBABE, data.readInt());
            data.readUnsignedShort(); // minor version
            assertEquals(52, data.readUnsignedShort());
        }
    }
}
