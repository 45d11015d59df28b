package protocol;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

/**
 * A plain double-precision implementation of the map that {@link Tessivane#process} returns,
 * written from the processing's description only (mean removal, the Butterworth low-pass, a Hann
 * window, a radix-2 FFT, the Doppler mean removal and Dolph-Chebyshev window), for comparing the
 * library's single-precision map with an independent one.
 */
final class RangeDopplerReference {
    /** 1e-20 rounded to float, the power below which every map value is held. */
    static final float POWER_FLOOR = 1e-20f;

    /**
     * The floor in dB as the library forms it: the single-precision natural logarithm of the
     * float floor times the single-precision factor 10/ln 10. It is -199.99998 (-199.999985...).
     */
    static final float FLOOR_DB = (float) Math.log(POWER_FLOOR) * 4.34294462f;

    /**
     * How far the library's amplitude (the square root of its power) may lie from this one, as a
     * fraction of the map's largest amplitude. Single-precision rounding in the filter, windows
     * and FFTs of a few thousand points stays near 1e-6 of the peak; a wrong tap, window value or
     * bin shows as an error of 1e-3 or more.
     */
    static final double AMPLITUDE_TOLERANCE = 1e-5;

    // Second-order Butterworth low-pass at 0.375 of the sampling rate (bilinear transform with the
    // analogue cut-off pre-warped to tan(3 pi / 8) = 1 + sqrt 2).
    private static final double SQRT2 = Math.sqrt(2.0);
    private static final double B0 = (2.0 + SQRT2) / 6.0;
    private static final double B1 = (2.0 + SQRT2) / 3.0;
    private static final double B2 = B0;
    private static final double A1 = 2.0 * SQRT2 / 3.0;
    private static final double A2 = 1.0 / 3.0;

    private RangeDopplerReference() {}

    /** The FFT length for a count: 4 times the largest power of two not above it. */
    static int fftLength(int count) {
        return 4 * Integer.highestOneBit(count);
    }

    static int rangeBins(int samplesPerChirp) {
        return fftLength(samplesPerChirp) / 2 + 1;
    }

    static int dopplerColumns(int chirpsPerFrame) {
        return fftLength(chirpsPerFrame);
    }

    static int mapLength(int samplesPerChirp, int chirpsPerFrame) {
        return rangeBins(samplesPerChirp) * dopplerColumns(chirpsPerFrame);
    }

    /** The power (not in dB, not floored) of every map cell, in the map's layout. */
    static double[] power(
        float[] frame, int samplesPerChirp, int chirps, float sidelobeLevel, int stride) {
        final int n = fftLength(samplesPerChirp);
        final int bins = n / 2 + 1;
        final int m = fftLength(chirps);
        final double[] hann = hann(samplesPerChirp);
        final double[] chebyshev = chebyshev(chirps, sidelobeLevel);

        // Range: spectra[chirp][bin], real and imaginary parts apart.
        final double[][] rangeRe = new double[chirps][];
        final double[][] rangeIm = new double[chirps][];
        for (int i = 0; i < chirps; i++) {
            final double[] re = new double[n];
            final double[] im = new double[n];
            double mean = 0.0;
            for (int k = 0; k < samplesPerChirp; k++) {
                mean += frame[i * stride + k];
            }
            mean /= samplesPerChirp;
            double d0 = 0.0;
            double d1 = 0.0;
            for (int k = 0; k < samplesPerChirp; k++) {
                final double x = frame[i * stride + k] - mean;
                final double y = B0 * x + d0;
                d0 = B1 * x - A1 * y + d1;
                d1 = B2 * x - A2 * y;
                re[k] = y * hann[k];
            }
            fft(re, im);
            rangeRe[i] = re;
            rangeIm[i] = im;
        }

        final double[] map = new double[bins * m];
        for (int j = 0; j < bins; j++) {
            double meanRe = 0.0;
            double meanIm = 0.0;
            for (int i = 0; i < chirps; i++) {
                meanRe += rangeRe[i][j];
                meanIm += rangeIm[i][j];
            }
            meanRe /= chirps;
            meanIm /= chirps;
            final double[] re = new double[m];
            final double[] im = new double[m];
            for (int i = 0; i < chirps; i++) {
                re[i] = (rangeRe[i][j] - meanRe) * chebyshev[i];
                im[i] = (rangeIm[i][j] - meanIm) * chebyshev[i];
            }
            fft(re, im);
            for (int k = 0; k < m; k++) {
                map[j * m + column(k, m)] = re[k] * re[k] + im[k] * im[k];
            }
        }
        return map;
    }

    /** The map column that shows Doppler FFT bin {@code bin}: zero Doppler in the middle. */
    static int column(int bin, int dopplerColumns) {
        return (bin + dopplerColumns / 2) % dopplerColumns;
    }

    /** Magnitude of the low-pass's response at {@code cycles} cycles per sample. */
    static double lowpassGain(double cycles) {
        final double w = 2.0 * Math.PI * cycles;
        // H(e^jw) = (B0 + B1 e^-jw + B2 e^-2jw) / (1 + A1 e^-jw + A2 e^-2jw)
        final double numRe = B0 + B1 * Math.cos(w) + B2 * Math.cos(2 * w);
        final double numIm = -B1 * Math.sin(w) - B2 * Math.sin(2 * w);
        final double denRe = 1.0 + A1 * Math.cos(w) + A2 * Math.cos(2 * w);
        final double denIm = -A1 * Math.sin(w) - A2 * Math.sin(2 * w);
        return Math.hypot(numRe, numIm) / Math.hypot(denRe, denIm);
    }

    /** Symmetric Hann window of unit sum. */
    static double[] hann(int length) {
        final double[] w = new double[length];
        double sum = 0.0;
        for (int i = 0; i < length; i++) {
            w[i] = 0.5 * (1.0 - Math.cos(2.0 * Math.PI * i / (length - 1)));
            sum += w[i];
        }
        for (int i = 0; i < length; i++) {
            w[i] /= sum;
        }
        return w;
    }

    /**
     * Symmetric Dolph-Chebyshev window of unit sum with every sidelobe at {@code level} dB, by
     * frequency sampling: the Chebyshev polynomial of degree n - 1 sampled at n - 1 frequencies,
     * a cosine sum back to time, and the folded end element halved and copied.
     */
    static double[] chebyshev(int length, float level) {
        final int degree = length - 1;
        final double ratio = Math.pow(10.0, level / -20.0);
        final double x0 = Math.cosh(acosh(ratio) / degree);
        final double[] spectrum = new double[degree];
        for (int k = 0; k < degree; k++) {
            final double v = Math.cos(k * Math.PI / degree) * x0;
            double t;
            if (v > 1.0) {
                t = Math.cosh(acosh(v) * degree);
            } else if (v < -1.0) {
                t = Math.cosh(acosh(-v) * degree) * (degree % 2 == 0 ? 1.0 : -1.0);
            } else {
                t = Math.cos(Math.acos(v) * degree);
            }
            spectrum[k] = k % 2 == 0 ? t : -t;
        }
        final double[] w = new double[length];
        for (int i = 0; i < degree; i++) {
            double s = 0.0;
            for (int k = 0; k < degree; k++) {
                s += Math.cos(2.0 * Math.PI * k * i / degree) * spectrum[k];
            }
            w[i] = s;
        }
        w[0] *= 0.5;
        w[degree] = w[0];
        double sum = 0.0;
        for (double value : w) {
            sum += value;
        }
        for (int i = 0; i < length; i++) {
            w[i] /= sum;
        }
        return w;
    }

    private static double acosh(double x) {
        return Math.log(x + Math.sqrt(x * x - 1.0));
    }

    /** In-place unnormalised forward DFT, exp(-2 pi i jk / n), for a power-of-two length. */
    static void fft(double[] re, double[] im) {
        final int n = re.length;
        for (int i = 1, j = 0; i < n; i++) {
            int bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1) {
                j ^= bit;
            }
            j |= bit;
            if (i < j) {
                double t = re[i];
                re[i] = re[j];
                re[j] = t;
                t = im[i];
                im[i] = im[j];
                im[j] = t;
            }
        }
        for (int len = 2; len <= n; len <<= 1) {
            final int half = len / 2;
            for (int k = 0; k < half; k++) {
                final double angle = -2.0 * Math.PI * k / len;
                final double wr = Math.cos(angle);
                final double wi = Math.sin(angle);
                for (int start = 0; start < n; start += len) {
                    final int a = start + k;
                    final int b = a + half;
                    final double xr = re[b] * wr - im[b] * wi;
                    final double xi = re[b] * wi + im[b] * wr;
                    re[b] = re[a] - xr;
                    im[b] = im[a] - xi;
                    re[a] += xr;
                    im[a] += xi;
                }
            }
        }
    }

    /**
     * Asserts that the library's map (in dB) matches the reference power: every amplitude within
     * {@link #AMPLITUDE_TOLERANCE} of the peak amplitude, where a power below the floor counts as
     * the floor, and no value below the floor's dB value.
     */
    static void assertMatches(double[] referencePower, float[] mapDb, String what) {
        assertEquals(referencePower.length, mapDb.length, what + ": map length");
        double peak = Math.sqrt(POWER_FLOOR);
        for (double p : referencePower) {
            peak = Math.max(peak, Math.sqrt(p));
        }
        final double tolerance = AMPLITUDE_TOLERANCE * peak;
        for (int i = 0; i < mapDb.length; i++) {
            final double expected = Math.sqrt(Math.max(referencePower[i], POWER_FLOOR));
            final double actual = Math.sqrt(Math.pow(10.0, mapDb[i] / 10.0));
            if (!(Math.abs(actual - expected) <= tolerance) || mapDb[i] < FLOOR_DB) {
                fail(String.format(
                    "%s: cell %d is %.6f dB, the reference %.6f dB (amplitudes %.3e and %.3e,"
                        + " allowed difference %.3e)",
                    what, i, mapDb[i], 10.0 * Math.log10(Math.max(referencePower[i], POWER_FLOOR)),
                    actual, expected, tolerance));
            }
        }
    }

    /** Index of the largest value. */
    static int argMax(float[] values) {
        int best = 0;
        for (int i = 1; i < values.length; i++) {
            if (values[i] > values[best]) {
                best = i;
            }
        }
        return best;
    }
}
