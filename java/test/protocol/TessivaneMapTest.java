package protocol;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.fail;
import static protocol.RangeDopplerReference.FLOOR_DB;

import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/** What the map holds, through the real library in this VM. */
class TessivaneMapTest {
    @ParameterizedTest(name = "{0} samples x {1} chirps")
    @CsvSource({"3, 2", "64, 32", "17, 3", "100, 5", "5, 64"})
    void allZeroFrameIsTheFloorEverywhere(int samples, int chirps) {
        final float[] map =
            Tessivane.process(new float[samples * chirps], samples, chirps, -60f, samples);
        assertEquals(RangeDopplerReference.mapLength(samples, chirps), map.length);
        assertAllFloor(map);
    }

    static Stream<Arguments> framesWithoutChirpToChirpChange() {
        final int samples = 37;
        final int chirps = 9;
        final float[] sameConstant = new float[samples * chirps];
        Arrays.fill(sameConstant, 0.37f);
        final float[] constantPerChirp = new float[samples * chirps];
        for (int i = 0; i < chirps; i++) {
            Arrays.fill(constantPerChirp, i * samples, (i + 1) * samples, 1000.0f * i - 4321.125f);
        }
        final float[] oneChirp = Frames.noise(samples, 1, 7);
        final float[] repeated = new float[samples * chirps];
        for (int i = 0; i < chirps; i++) {
            System.arraycopy(oneChirp, 0, repeated, i * samples, samples);
        }
        return Stream.of(
            Arguments.of("one constant in every chirp", sameConstant, samples, chirps, samples),
            Arguments.of("another constant per chirp", constantPerChirp, samples, chirps, samples),
            Arguments.of("stride 0 repeats one noisy chirp", oneChirp, samples, chirps, 0),
            Arguments.of("equal noisy chirps, packed", repeated, samples, chirps, samples));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("framesWithoutChirpToChirpChange")
    void framesWithoutChirpToChirpChangeGiveTheFloor(
        String what, float[] frame, int samples, int chirps, int stride) {
        // A constant chirp's mean is the constant exactly; equal chirps give equal range spectra,
        // whose mean over the chirps is each of them exactly. Either way nothing is left.
        assertAllFloor(Tessivane.process(frame, samples, chirps, -60f, stride));
    }

    // clang-format off
    @ParameterizedTest(name = "{0} samples x {1} chirps at {2} dB")
    @CsvSource({
        "3, 2, -60",       // the smallest shape: 5 rows of 8
        "64, 32, -60",     // 129 rows of 128
        "17, 3, -30",
        "100, 5, -60",
        "1000, 127, -80",  // 1025 rows of 256
        "6, 300, -45",
        "64, 16, 0"        // a 0 dB window: only its two end elements are not zero
    })
    void mapMatchesTheDoublePrecisionReference(int samples, int chirps, float level) {
        // clang-format on
        final float[] frame = Frames.noise(samples, chirps, 1000L * samples + chirps);
        final float[] map = Tessivane.process(frame, samples, chirps, level, samples);
        assertEquals(RangeDopplerReference.mapLength(samples, chirps), map.length);
        RangeDopplerReference.assertMatches(
            RangeDopplerReference.power(frame, samples, chirps, level, samples), map,
            samples + " x " + chirps);
    }

    // N = 4 * (largest power of two <= samples), M likewise from the chirps; N/2 + 1 rows of M.
    // clang-format off
    @ParameterizedTest(name = "{0} samples x {1} chirps: {2} values")
    @CsvSource({
        "3, 2, 40",         // 5 rows of 8, the smallest shape
        "64, 32, 16512",    // 129 rows of 128
        "100, 16, 8256",    // 129 rows of 64, as for 64 samples
        "128, 64, 65792",   // 257 rows of 256
        "1023, 3, 8200",    // 1025 rows of 8: just below a power of two, about twice the length
        "1024, 3, 16392",   // 2049 rows of 8: a power of two, four times
        "1025, 5, 32784"    // 2049 rows of 16
    })
    void mapHasOneRowPerRangeBinOfOneValuePerDopplerBin(int samples, int chirps, int length) {
        // clang-format on
        final float[] frame = Frames.noise(samples, chirps, 8);
        assertEquals(length, Tessivane.process(frame, samples, chirps, -60f, samples).length);
    }

    // Each tone makes whole cycles across the frame's chirps, so the mean over the chirps that the
    // Doppler stage removes is zero and the tone's bin holds the peak.
    // clang-format off
    @ParameterizedTest(name = "range bin {2}, Doppler bin {3} of {0} x {1}")
    @CsvSource({
        "64, 32, 40, 4",       // M = 128: column 68
        "64, 32, 40, -4",      // Doppler bin M - 4: column 60
        "64, 32, 40, 60",      // column 124
        "64, 32, 40, -60",     // Doppler bin 68: column 4
        "64, 32, 40, 64",      // half the chirp rate, Doppler bin M/2: column 0
        "100, 20, 17, 16",     // N = 256, M = 64: column 48
        "256, 128, 300, -200"  // N = 1024, M = 512: column 56
    })
    void dopplerToneLandsInItsColumn(int samples, int chirps, int rangeBin, int dopplerBin) {
        // clang-format on
        final int n = RangeDopplerReference.fftLength(samples);
        final int m = RangeDopplerReference.dopplerColumns(chirps);
        final double rangeCycles = (double) rangeBin / n;
        final float[] frame = Frames.tone(samples, chirps, rangeCycles, (double) dopplerBin / m);
        final float[] map = Tessivane.process(frame, samples, chirps, -60f, samples);
        final int peak = RangeDopplerReference.argMax(map);
        assertEquals(rangeBin, peak / m, "row of the peak");
        assertEquals(Math.floorMod(dopplerBin + m / 2, m), peak % m, "column of the peak");
        // Through unit-sum windows the real unit tone leaves half its amplitude, times the
        // low-pass's gain, in its positive-frequency range bin; from there on it is one complex
        // exponential over the chirps, which the Doppler bin on its frequency passes whole.
        final double gain = RangeDopplerReference.lowpassGain(rangeCycles);
        assertEquals(20.0 * Math.log10(gain / 2.0), map[peak], 0.05, "peak level in dB");
    }

    @ParameterizedTest(name = "stride {0}")
    @CsvSource({"51", "57", "100", "1000"})
    void floatsBetweenChirpsAreNeverRead(int stride) {
        final int samples = 50;
        final int chirps = 12;
        final float[] packed = Frames.noise(samples, chirps, 3);
        final float[] expected = Tessivane.process(packed, samples, chirps, -60f, samples);
        for (float filler : new float[] {Float.NaN, 1e30f, Float.NEGATIVE_INFINITY}) {
            final float[] spread = Frames.spread(packed, samples, chirps, stride, filler);
            assertArrayEquals(expected, Tessivane.process(spread, samples, chirps, -60f, stride),
                "filler " + filler);
        }
    }

    @ParameterizedTest(name = "stride {0}")
    @CsvSource({"1", "2", "25", "49"})
    void overlappingChirpsGiveTheMapOfTheirUnpackedCopies(int stride) {
        final int samples = 50;
        final int chirps = 12;
        final float[] frame = Frames.noise(Frames.length(samples, chirps, stride), 1, 4);
        final float[] unpacked = Frames.pack(frame, samples, chirps, stride);
        final float[] map = Tessivane.process(frame, samples, chirps, -60f, stride);
        assertArrayEquals(Tessivane.process(unpacked, samples, chirps, -60f, samples), map);
        RangeDopplerReference.assertMatches(
            RangeDopplerReference.power(unpacked, samples, chirps, -60f, samples), map,
            "stride " + stride);
    }

    @Test
    void callerArrayIsLeftBitForBitAsItWas() {
        final int samples = 40;
        final int chirps = 8;
        final int stride = 45;
        final float[] frame = Frames.spread(Frames.noise(samples, chirps, 5), samples, chirps,
            stride, Float.intBitsToFloat(0x7fc12345));
        frame[0] = -0.0f;
        final float[] before = frame.clone();
        Tessivane.process(frame, samples, chirps, -60f, stride);
        for (int i = 0; i < frame.length; i++) {
            if (Float.floatToRawIntBits(frame[i]) != Float.floatToRawIntBits(before[i])) {
                fail("element " + i + " changed from " + before[i] + " to " + frame[i]);
            }
        }
    }

    @Test
    void laterCallsLeaveEarlierResultsAlone() {
        final float[] first = Tessivane.process(Frames.noise(16, 4, 6), 16, 4, -60f, 16);
        final float[] kept = first.clone();
        final float[] second = Tessivane.process(Frames.noise(16, 4, 7), 16, 4, -60f, 16);
        assertNotSame(first, second);
        assertArrayEquals(kept, first);
    }

    /**
     * Every cell within one unit in the last place of the floor's dB value, -199.99998: the
     * library's single-precision logarithm may be one unit off the correctly rounded one.
     */
    static void assertAllFloor(float[] map) {
        for (int i = 0; i < map.length; i++) {
            if (Math.abs(map[i] - FLOOR_DB) > Math.ulp(FLOOR_DB)) {
                fail("cell " + i + " is " + map[i] + " dB, not the floor " + FLOOR_DB);
            }
        }
    }
}
