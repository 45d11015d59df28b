package protocol;

/**
 * The Java face of the native Tessivane library: turns one radar frame of real-valued chirps into
 * its range-Doppler map in decibels.
 *
 * <p>Loading this class loads the native library {@code Tessivane} ({@code Tessivane.dll} on
 * Windows, {@code libTessivane.so} on Linux) from {@code java.library.path}; if it cannot be
 * found, the first use of the class fails with an {@link UnsatisfiedLinkError}.
 */
public final class Tessivane {
    static {
        System.loadLibrary("Tessivane");
    }

    private Tessivane() {}

    /**
     * Computes the range-Doppler map of one frame.
     *
     * <p><b>The frame.</b> Chirp {@code i} (from 0 to {@code chirpsPerFrame - 1}) is the {@code
     * samplesPerChirp} consecutive floats that start at index {@code i * chirpStride} of {@code
     * frame}. With a stride larger than {@code samplesPerChirp} the floats between chirps are never
     * read; with a smaller one neighbouring chirps share floats; with 0 every chirp is the same
     * floats. The array is only read: it holds the same values after the call as before it.
     *
     * <p><b>The processing.</b> Each chirp has its mean removed, is low-passed (second-order
     * Butterworth, cut-off at 0.375 of the sampling rate, from rest), multiplied by a symmetric
     * Hann window of unit sum, zero-padded to {@code N} points and transformed by a real FFT (bins
     * 0 to {@code N/2}). Each range bin then has its mean over the chirps removed (so anything that
     * does not move between chirps vanishes), is multiplied by a Dolph-Chebyshev window of unit sum
     * whose sidelobes lie at {@code sidelobeLevel} dB, zero-padded to {@code M} points and
     * transformed by a complex FFT. The map holds the power of every bin in dB, floored at 1e-20
     * (about -200 dB).
     *
     * <p><b>The map.</b> With {@code N = 2^floor(log2(4 * samplesPerChirp))} and {@code M =
     * 2^floor(log2(4 * chirpsPerFrame))}, the result is a new array of {@code (N/2 + 1) * M}
     * floats: {@code N/2 + 1} rows, one per range bin from 0 (row 0, at index 0) to {@code N/2},
     * each of {@code M} floats, with no gap between rows. Within a row, column {@code c} holds
     * Doppler frequency {@code (c - M/2) / M} cycles per chirp: zero Doppler sits at column {@code
     * M/2}, column 0 is half the chirp rate and columns above {@code M/2} are positive frequencies.
     * For example 3 samples by 2 chirps give 5 rows of 8 floats, 64 by 32 give 129 rows of 128.
     *
     * <p><b>Threads.</b> The library keeps one process-wide cache (the set-up for the last shape
     * and level, and the buffer of the last map), so calls must not overlap. This method is
     * synchronized on the class, so calls from several threads run one after another; any thread
     * may call it. Calling again with the same {@code samplesPerChirp}, {@code chirpsPerFrame} and
     * {@code sidelobeLevel} reuses the set-up; changing any of them rebuilds it.
     *
     * @param frame the raw samples, at least {@code (chirpsPerFrame - 1) * chirpStride +
     *     samplesPerChirp} floats
     * @param samplesPerChirp samples in each chirp, at least 3
     * @param chirpsPerFrame chirps in the frame, at least 2
     * @param sidelobeLevel the level of every Doppler-window sidelobe in dB relative to its main
     *     lobe, 0 or negative (-60 puts each sidelobe 60 dB down); a level above 0, NaN, or one
     *     so low that the window's values overflow (below about -700 dB) is not rejected but
     *     gives a map of NaN, and a NaN level rebuilds the set-up on every call
     * @param chirpStride distance in floats from the start of one chirp to the start of the next,
     *     0 or more
     * @return a new array with the map described above
     * @throws NullPointerException if {@code frame} is null
     * @throws IllegalArgumentException if {@code samplesPerChirp < 3}, {@code chirpsPerFrame <
     *     2}, {@code chirpStride < 0}, or {@code frame} is shorter than {@code (chirpsPerFrame -
     *     1) * chirpStride + samplesPerChirp} (computed without overflow), or a count is too large
     *     for the library's FFTs
     * @throws OutOfMemoryError if memory for the set-up, the map or the result runs out; the VM
     *     and the library stay usable, and a later call builds afresh
     */
    public static synchronized native float[] process(float[] frame, int samplesPerChirp,
        int chirpsPerFrame, float sidelobeLevel, int chirpStride);
}
