package protocol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * Random calls, sensible and not, in one VM: each either returns a map of the right size or
 * raises one of the documented exceptions, and the VM lives through all of them.
 */
class TessivaneRobustnessTest {
    private static final float[] LEVELS = {0f, -0f, -30f, -60f, -120f, 6f, Float.NaN,
        Float.NEGATIVE_INFINITY, Float.POSITIVE_INFINITY, -1e30f};

    private static int mapLength(int samples, int chirps) {
        int n = Integer.highestOneBit(samples) * 4;
        int m = Integer.highestOneBit(chirps) * 4;
        return (n / 2 + 1) * m;
    }

    @Test
    void randomCallsNeverBringTheVmDown() {
        Random random = new Random(20261225L);
        int maps = 0;
        for (int call = 0; call < 3000; ++call) {
            int samples = random.nextInt(45) - 4;
            int chirps = random.nextInt(24) - 4;
            int stride = random.nextInt(60) - 4;
            int length = random.nextInt(800);
            float[] frame = random.nextInt(20) == 0 ? null : new float[length];
            if (frame != null) {
                for (int i = 0; i < length; ++i) {
                    frame[i] = random.nextInt(50) == 0 ? Float.NaN : (float) random.nextGaussian();
                }
            }
            float level = LEVELS[random.nextInt(LEVELS.length)];
            long needed = (long) (chirps - 1) * stride + samples;
            boolean valid =
                frame != null && samples >= 3 && chirps >= 2 && stride >= 0 && length >= needed;
            try {
                float[] map = Tessivane.process(frame, samples, chirps, level, stride);
                assertTrue(valid, "accepted an invalid call");
                assertEquals(mapLength(samples, chirps), map.length);
                ++maps;
            } catch (NullPointerException | IllegalArgumentException refused) {
                assertTrue(!valid, "refused a valid call: " + refused);
            } catch (Throwable other) {
                fail("unexpected " + other);
            }
        }
        assertTrue(maps > 100, "too few valid calls to mean anything: " + maps);
    }
}
