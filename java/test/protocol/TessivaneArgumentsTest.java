package protocol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Arguments the library refuses, and what the VM and the library are like afterwards. */
class TessivaneArgumentsTest {
    private static final float[] GOOD_FRAME = Frames.noise(20, 6, 30);
    private static float[] goodMap;

    @BeforeAll
    static void computeGoodMap() {
        goodMap = Tessivane.process(GOOD_FRAME, 20, 6, -60f, 20);
    }

    /** After any refused call, a good call still gives its map. */
    private static void assertStillWorks() {
        assertArrayEquals(goodMap, Tessivane.process(GOOD_FRAME, 20, 6, -60f, 20));
    }

    @Test
    void nullFrameIsANullPointerException() {
        assertThrows(NullPointerException.class, () -> Tessivane.process(null, 20, 6, -60f, 20));
        assertStillWorks();
    }

    // clang-format off
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        // case, frame length, samples, chirps, stride
        "two samples per chirp,                    100, 2, 6, 10",
        "no samples,                               100, 0, 6, 10",
        "negative samples,                         100, -5, 6, 10",
        "samples -2^31,                            100, -2147483648, 6, 10",
        "one chirp,                                100, 10, 1, 10",
        "no chirps,                                100, 10, 0, 10",
        "negative chirps,                          100, 10, -3, 10",
        "stride -1,                                100, 10, 6, -1",
        "stride -2^31,                             100, 10, 6, -2147483648",
        "packed frame one float short,             59, 10, 6, 10",
        "spread frame one float short,             84, 10, 6, 15",
        "overlapping frame one float short,        24, 10, 6, 3",
        "stride 0 with a frame one float short,    9, 10, 6, 0",
        "empty frame,                              0, 3, 2, 0",
        // (chirps - 1) * stride wraps to a small number in 32 bits
        "frame length past 2^32,                   100, 10, 65537, 65536",
        "frame length past 2^31,                   100, 10, 32769, 65536",
        // counts whose FFT lengths no transform accepts
        "samples 2^31 - 1,                         100, 2147483647, 2, 0",
        "chirps 2^31 - 1,                          100, 10, 2147483647, 0"
    })
    void outOfLimitArgumentsAreAnIllegalArgumentException(
            String what, int frameLength, int samples, int chirps, int stride) {
        // clang-format on
        final float[] frame = new float[frameLength];
        assertThrows(IllegalArgumentException.class,
            () -> Tessivane.process(frame, samples, chirps, -60f, stride), what);
        assertStillWorks();
    }

    // clang-format off
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        // case, frame length, samples, chirps, stride
        "packed frame exactly long enough,     60, 10, 6, 10",
        "spread frame exactly long enough,     85, 10, 6, 15",
        "overlapping frame exactly long enough, 25, 10, 6, 3",
        "stride 0 frame exactly long enough,   10, 10, 6, 0",
        "longer frame than needed,             1000, 10, 6, 10"
    })
    void framesJustLongEnoughAreAccepted(
            String what, int frameLength, int samples, int chirps, int stride) {
        // clang-format on
        final float[] map =
            Tessivane.process(new float[frameLength], samples, chirps, -60f, stride);
        assertEquals(RangeDopplerReference.mapLength(samples, chirps), map.length, what);
    }
}
