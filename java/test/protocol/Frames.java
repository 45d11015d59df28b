package protocol;

import java.util.Random;

/** Builders of test frames. Chirp i of a frame starts at float i * stride. */
final class Frames {
    private Frames() {}

    /** Floats a frame of this shape and stride needs. */
    static int length(int samples, int chirps, int stride) {
        return (chirps - 1) * stride + samples;
    }

    /** Gaussian noise of unit deviation on a DC offset of 0.5, packed (stride = samples). */
    static float[] noise(int samples, int chirps, long seed) {
        final Random random = new Random(seed);
        final float[] frame = new float[samples * chirps];
        for (int i = 0; i < frame.length; i++) {
            frame[i] = (float) (0.5 + random.nextGaussian());
        }
        return frame;
    }

    /**
     * The packed chirps of {@code packed} placed {@code stride} floats apart (stride at least
     * samples), with {@code filler} in every float between them.
     */
    static float[] spread(float[] packed, int samples, int chirps, int stride, float filler) {
        final float[] frame = new float[length(samples, chirps, stride)];
        java.util.Arrays.fill(frame, filler);
        for (int i = 0; i < chirps; i++) {
            System.arraycopy(packed, i * samples, frame, i * stride, samples);
        }
        return frame;
    }

    /** The chirps of a frame with any stride, copied out one after another (stride = samples). */
    static float[] pack(float[] frame, int samples, int chirps, int stride) {
        final float[] packed = new float[samples * chirps];
        for (int i = 0; i < chirps; i++) {
            System.arraycopy(frame, i * stride, packed, i * samples, samples);
        }
        return packed;
    }

    /**
     * A packed frame of the real tone cos(2 pi (rangeCycles n + dopplerCycles i)) for sample n of
     * chirp i: a beat of {@code rangeCycles} cycles per sample whose phase advances by {@code
     * dopplerCycles} cycles from one chirp to the next.
     */
    static float[] tone(int samples, int chirps, double rangeCycles, double dopplerCycles) {
        final float[] frame = new float[samples * chirps];
        for (int i = 0; i < chirps; i++) {
            for (int n = 0; n < samples; n++) {
                frame[i * samples + n] =
                    (float) Math.cos(2.0 * Math.PI * (rangeCycles * n + dopplerCycles * i));
            }
        }
        return frame;
    }
}
