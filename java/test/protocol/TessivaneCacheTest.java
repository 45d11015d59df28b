package protocol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The library keeps the set-up of the last (samples, chirps, level) and the buffer of the last map
 * between calls. Whatever it keeps or rebuilds, every call must give the map that a fresh set-up
 * gives; these tests reach a fresh set-up by making an unrelated call first.
 */
class TessivaneCacheTest {
    private static final int SAMPLES = 64;
    private static final int CHIRPS = 16;

    /** A call with a key that no test below uses, so that the next call starts from scratch. */
    private static void unrelatedCall() {
        Tessivane.process(Frames.noise(5, 3, 99), 5, 3, -33.5f, 5);
    }

    private static float[] fresh(float[] frame, int samples, int chirps, float level, int stride) {
        unrelatedCall();
        return Tessivane.process(frame, samples, chirps, level, stride);
    }

    @Test
    void sameKeyTwiceGivesTheFreshMapBothTimes() {
        final float[] frame = Frames.noise(SAMPLES, CHIRPS, 10);
        final float[] first = fresh(frame, SAMPLES, CHIRPS, -60f, SAMPLES);
        assertArrayEquals(first, Tessivane.process(frame, SAMPLES, CHIRPS, -60f, SAMPLES));
        RangeDopplerReference.assertMatches(
            RangeDopplerReference.power(frame, SAMPLES, CHIRPS, -60f, SAMPLES), first, "fresh");
    }

    @Test
    void strideOrFrameChangeUnderTheSameKeyGivesTheNewFramesMap() {
        final float[] packed = Frames.noise(SAMPLES, CHIRPS, 11);
        final int stride = SAMPLES + 9;
        final float[] spread =
            Frames.spread(Frames.noise(SAMPLES, CHIRPS, 12), SAMPLES, CHIRPS, stride, 7f);
        final float[] expected = fresh(spread, SAMPLES, CHIRPS, -60f, stride);

        Tessivane.process(packed, SAMPLES, CHIRPS, -60f, SAMPLES);
        assertArrayEquals(expected, Tessivane.process(spread, SAMPLES, CHIRPS, -60f, stride));
    }

    @Test
    void levelChangeGivesTheNewLevelsFreshMap() {
        final float[] frame = Frames.noise(SAMPLES, CHIRPS, 13);
        final float[] at60 = fresh(frame, SAMPLES, CHIRPS, -60f, SAMPLES);
        final float[] at30 = Tessivane.process(frame, SAMPLES, CHIRPS, -30f, SAMPLES);
        assertFalse(Arrays.equals(at60, at30), "the level changed nothing");
        assertArrayEquals(fresh(frame, SAMPLES, CHIRPS, -30f, SAMPLES), at30);
        RangeDopplerReference.assertMatches(
            RangeDopplerReference.power(frame, SAMPLES, CHIRPS, -30f, SAMPLES), at30, "-30 dB");
    }

    @Test
    void nanLevelGivesTheSameMapEveryTime() {
        final float[] frame = Frames.noise(SAMPLES, CHIRPS, 14);
        final float[] first = Tessivane.process(frame, SAMPLES, CHIRPS, Float.NaN, SAMPLES);
        assertEquals(RangeDopplerReference.mapLength(SAMPLES, CHIRPS), first.length);
        // Arrays.equals counts every NaN equal to every other, as it should here.
        assertArrayEquals(first, Tessivane.process(frame, SAMPLES, CHIRPS, Float.NaN, SAMPLES));
        assertArrayEquals(first, fresh(frame, SAMPLES, CHIRPS, Float.NaN, SAMPLES));
    }

    @ParameterizedTest(name = "{0} then {1}")
    @CsvSource({"0.0, -0.0", "-0.0, 0.0"})
    void zeroLevelsOfEitherSignGiveOneMap(float before, float after) {
        final float[] frame = Frames.noise(SAMPLES, CHIRPS, 15);
        final float[] expected = fresh(frame, SAMPLES, CHIRPS, 0.0f, SAMPLES);
        unrelatedCall();
        Tessivane.process(frame, SAMPLES, CHIRPS, before, SAMPLES);
        assertArrayEquals(expected, Tessivane.process(frame, SAMPLES, CHIRPS, after, SAMPLES));
    }

    // clang-format off
    @ParameterizedTest(name = "{0} then {1} samples x {2} chirps")
    @CsvSource({
        "64, 100, 16",  // both N = 256: the map keeps its 129 x 64 size
        "64, 128, 16",  // N grows from 256 to 512: 129 x 64 becomes 257 x 64
        "128, 64, 16",  // and shrinks back
        "64, 64, 5"     // the same samples, fewer chirps: M shrinks from 64 to 16
    })
    void shapeChangeGivesTheNewShapesMap(int samplesBefore, int samplesAfter, int chirpsAfter) {
        // clang-format on
        final float[] before = Frames.noise(samplesBefore, CHIRPS, 16);
        final float[] after = Frames.noise(samplesAfter, chirpsAfter, 17);
        final float[] expected = fresh(after, samplesAfter, chirpsAfter, -60f, samplesAfter);

        Tessivane.process(before, samplesBefore, CHIRPS, -60f, samplesBefore);
        final float[] map = Tessivane.process(after, samplesAfter, chirpsAfter, -60f, samplesAfter);
        assertEquals(RangeDopplerReference.mapLength(samplesAfter, chirpsAfter), map.length);
        assertArrayEquals(expected, map);
        RangeDopplerReference.assertMatches(
            RangeDopplerReference.power(after, samplesAfter, chirpsAfter, -60f, samplesAfter), map,
            samplesAfter + " x " + chirpsAfter);
    }

    // clang-format off
    @ParameterizedTest(name = "{0} x {1} at {2} dB and {3} x {4} at {5} dB")
    @CsvSource({
        "64, 16, -60, 64, 16, -40",  // the level alone differs: one map size
        "3, 2, -60, 64, 16, -60",    // the shape differs: the map size changes every call
        "64, 16, -60, 100, 16, -60"  // the shape differs, the map size does not
    })
    void alternatingKeysGiveEachKeysOwnMapEveryTime(
            int samplesA, int chirpsA, float levelA, int samplesB, int chirpsB, float levelB) {
        // clang-format on
        final float[] frameA = Frames.noise(samplesA, chirpsA, 18);
        final float[] frameB = Frames.noise(samplesB, chirpsB, 19);
        final float[] mapA = fresh(frameA, samplesA, chirpsA, levelA, samplesA);
        final float[] mapB = fresh(frameB, samplesB, chirpsB, levelB, samplesB);
        for (int round = 0; round < 3; round++) {
            assertArrayEquals(mapA, Tessivane.process(frameA, samplesA, chirpsA, levelA, samplesA),
                "A in round " + round);
            assertArrayEquals(mapB, Tessivane.process(frameB, samplesB, chirpsB, levelB, samplesB),
                "B in round " + round);
        }
    }

    /** One call's arguments, packed frame. */
    private static final class Call {
        final int samples;
        final int chirps;
        final float level;
        final float[] frame;

        Call(int samples, int chirps, float level, long seed) {
            this.samples = samples;
            this.chirps = chirps;
            this.level = level;
            this.frame = Frames.noise(samples, chirps, seed);
        }

        float[] run() {
            return Tessivane.process(frame, samples, chirps, level, samples);
        }
    }

    @Test
    void anyThreadMayCallAndOverlappingCallsWaitTheirTurn() throws Exception {
        // Keys that differ in shape and level, so that a call that overlapped another would pull
        // the set-up or the map buffer from under it.
        final Call[] calls = {new Call(3, 2, -60f, 20), new Call(64, 16, -40f, 21),
            new Call(100, 16, -60f, 22), new Call(17, 5, -25f, 23)};
        final List<float[]> expected = new ArrayList<>();
        for (Call call : calls) {
            unrelatedCall();
            expected.add(call.run());
        }
        final ExecutorService pool = Executors.newFixedThreadPool(calls.length);
        try {
            final List<Future<float[]>> results = new ArrayList<>();
            for (int i = 0; i < 40; i++) {
                final Call call = calls[i % calls.length];
                results.add(pool.submit(call::run));
            }
            for (int i = 0; i < results.size(); i++) {
                assertArrayEquals(
                    expected.get(i % calls.length), results.get(i).get(), "call " + i);
            }
        } finally {
            pool.shutdownNow();
        }
    }
}
