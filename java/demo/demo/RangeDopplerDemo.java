package demo;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.Random;
import javax.imageio.ImageIO;
import protocol.Tessivane;

/**
 * Synthesises one FMCW radar frame with a few point targets, turns it into a range-Doppler map
 * with {@link Tessivane#process}, prints the strongest peaks beside where each target was placed,
 * and writes the map as a PNG heat map.
 *
 * <p>Usage: {@code java -Djava.library.path=<dir of the library> -cp
 * tessivane.jar:tessivane-demo.jar demo.RangeDopplerDemo [map.png]} (default {@code
 * tessivane-map.png}). The exit status is 1 when a moving target is missing from the peaks, 0
 * otherwise.
 */
public final class RangeDopplerDemo {
    private static final int SAMPLES = 256;
    private static final int CHIRPS = 128;
    private static final float SIDELOBE_DB = -60f;
    private static final double NOISE_SIGMA = 0.02;
    private static final double DC_OFFSET = 0.75;
    private static final long SEED = 20240611L;
    /** Heat-map scale: levels at or below this many dB under the peak are drawn black. */
    private static final float DISPLAY_RANGE_DB = 110f;
    /** Peaks listed, and how far (in cells) a peak may lie from a target to count as it. */
    private static final int PEAKS_LISTED = 8;
    private static final int MATCH_ROWS = 2;
    private static final int MATCH_COLUMNS = 2;
    /**
     * Half-size of the neighbourhood a peak must top: wider than the main lobes and the first
     * range sidelobes (the Hann window's sidelobes lie within about 12 bins of the 4x zero-padded
     * range FFT, the -60 dB Chebyshev's main lobe within about 8 Doppler columns).
     */
    private static final int PEAK_ROWS = 12;
    private static final int PEAK_COLUMNS = 8;

    /**
     * A point reflector. Its beat frequency is {@code rangeBin / N} cycles per sample (N the
     * range FFT length) and its echo's phase advances by {@code velocity} cycles from one chirp
     * to the next.
     */
    static final class Target {
        final String name;
        final double rangeBin;
        final double velocity;
        final double amplitude;

        Target(String name, double rangeBin, double velocity, double amplitude) {
            this.name = name;
            this.rangeBin = rangeBin;
            this.velocity = velocity;
            this.amplitude = amplitude;
        }

        /** Expected map row: the range bin. */
        double row() {
            return rangeBin;
        }

        /** Expected map column: zero Doppler sits in the middle of the row. */
        double column(int dopplerColumns) {
            return dopplerColumns / 2 + velocity * dopplerColumns;
        }
    }

    static final class Peak {
        final int row;
        final int column;
        final float level;

        Peak(int row, int column, float level) {
            this.row = row;
            this.column = column;
            this.level = level;
        }
    }

    private RangeDopplerDemo() {}

    public static void main(String[] args) throws IOException {
        final File output = new File(args.length > 0 ? args[0] : "tessivane-map.png");
        final int n = 4 * Integer.highestOneBit(SAMPLES);
        final int rows = n / 2 + 1;
        final int columns = 4 * Integer.highestOneBit(CHIRPS);

        final List<Target> targets = new ArrayList<>();
        targets.add(new Target("car, approaching", 96, 0.125, 1.0));
        targets.add(new Target("cyclist, receding", 180.5, -0.0625, 0.3));
        targets.add(new Target("pedestrian", 250, 0.02, 0.05));
        targets.add(new Target("far truck, receding", 340, -0.3, 0.6));
        targets.add(new Target("parked car (stationary)", 140, 0.0, 1.0));

        final float[] frame = synthesise(targets, n);
        final long start = System.nanoTime();
        final float[] map = Tessivane.process(frame, SAMPLES, CHIRPS, SIDELOBE_DB, SAMPLES);
        final double millis = (System.nanoTime() - start) / 1e6;

        System.out.printf(Locale.ROOT,
            "Frame: %d chirps x %d samples, noise sigma %.3f, DC offset %.2f, sidelobes %.0f dB%n",
            CHIRPS, SAMPLES, NOISE_SIGMA, DC_OFFSET, SIDELOBE_DB);
        System.out.printf(Locale.ROOT,
            "Map: %d range bins x %d Doppler columns (zero Doppler at column %d), %.1f ms with"
                + " the set-up%n%n",
            rows, columns, columns / 2, millis);

        final List<Peak> peaks = strongestPeaks(map, rows, columns);
        System.out.println("Strongest peaks:");
        System.out.println("  range bin  Doppler col  level (dB)  target");
        for (Peak peak : peaks) {
            final Target match = matching(peak, targets, columns);
            System.out.printf(Locale.ROOT, "  %9d  %11d  %10.1f  %s%n", peak.row, peak.column,
                peak.level, match == null ? "-" : match.name);
        }

        System.out.println();
        System.out.println("Targets placed:");
        System.out.println("  target                   range bin  velocity (cyc/chirp)"
            + "  expected col  level there (dB)  found");
        boolean allMovingFound = true;
        for (Target target : targets) {
            boolean found = false;
            for (Peak peak : peaks) {
                found |= matching(peak, targets, columns) == target;
            }
            final int row = (int) Math.round(target.row());
            final int column = (int) Math.round(target.column(columns));
            System.out.printf(Locale.ROOT, "  %-23s  %9.1f  %20.4f  %12.1f  %16.1f  %s%n",
                target.name, target.rangeBin, target.velocity, target.column(columns),
                map[row * columns + column], found ? "yes" : "no");
            if (target.velocity != 0.0 && !found) {
                allMovingFound = false;
            }
        }
        System.out.println();
        printLines("A stationary reflector is the same in every chirp, so the mean over the chirps",
            "that the library removes takes it away, as the mean over each chirp takes away the",
            "DC offset. Peaks marked - are no target: Doppler sidelobes at the sidelobe level",
            "below a target, noise, and at zero Doppler what the mean removal leaves of a target",
            "that turns through no whole number of cycles over the frame.");

        final float top = writeHeatMap(map, rows, columns, targets, output);
        System.out.println();
        System.out.println("Wrote " + output.getAbsolutePath());
        System.out.printf(Locale.ROOT,
            "Range bin 0 at the bottom to %d at the top, Doppler column 0 at the left to %d at"
                + " the right;%n",
            rows - 1, columns - 1);
        System.out.printf(Locale.ROOT,
            "%.0f dB and below black, up to %.0f dB pale yellow; cyan rings where the targets were"
                + " placed.%n",
            top - DISPLAY_RANGE_DB, top);
        if (!allMovingFound) {
            System.out.println("A moving target is missing from the peaks.");
            System.exit(1);
        }
    }

    private static void printLines(String... lines) {
        for (String line : lines) {
            System.out.println(line);
        }
    }

    /** Sample n of chirp i: the sum of cos(2 pi (f_b n + v i)) over the targets, plus noise. */
    static float[] synthesise(List<Target> targets, int rangeFftLength) {
        final Random random = new Random(SEED);
        final float[] frame = new float[SAMPLES * CHIRPS];
        for (int i = 0; i < CHIRPS; i++) {
            for (int s = 0; s < SAMPLES; s++) {
                double value = DC_OFFSET + NOISE_SIGMA * random.nextGaussian();
                for (Target target : targets) {
                    final double cycles =
                        target.rangeBin / rangeFftLength * s + target.velocity * i;
                    value += target.amplitude * Math.cos(2.0 * Math.PI * cycles);
                }
                frame[i * SAMPLES + s] = (float) value;
            }
        }
        return frame;
    }

    /** Cells that top their neighbourhood, strongest first. */
    static List<Peak> strongestPeaks(float[] map, int rows, int columns) {
        final List<Peak> peaks = new ArrayList<>();
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < columns; c++) {
                final float level = map[r * columns + c];
                boolean top = true;
                for (int dr = -PEAK_ROWS; dr <= PEAK_ROWS && top; dr++) {
                    final int rr = r + dr;
                    if (rr < 0 || rr >= rows) {
                        continue;
                    }
                    for (int dc = -PEAK_COLUMNS; dc <= PEAK_COLUMNS; dc++) {
                        final int cc = Math.floorMod(c + dc, columns); // Doppler wraps around
                        final float other = map[rr * columns + cc];
                        // Ties go to the first cell in map order.
                        if (other > level
                            || (other == level && rr * columns + cc < r * columns + c)) {
                            top = false;
                            break;
                        }
                    }
                }
                if (top) {
                    peaks.add(new Peak(r, c, level));
                }
            }
        }
        Collections.sort(peaks, (a, b) -> Float.compare(b.level, a.level));
        return peaks.subList(0, Math.min(PEAKS_LISTED, peaks.size()));
    }

    static Target matching(Peak peak, List<Target> targets, int columns) {
        for (Target target : targets) {
            final double columnOff = Math.abs(peak.column - target.column(columns));
            final double wrapped = Math.min(columnOff, columns - columnOff);
            if (Math.abs(peak.row - target.row()) <= MATCH_ROWS && wrapped <= MATCH_COLUMNS) {
                return target;
            }
        }
        return null;
    }

    /**
     * Range upwards (row 0 at the bottom), Doppler across (zero in the middle), levels from
     * {@link #DISPLAY_RANGE_DB} below the peak up to the peak, with a ring around every place a
     * target was put and a colour bar at the right. Returns the peak level in dB.
     */
    static float writeHeatMap(float[] map, int rows, int columns, List<Target> targets, File file)
        throws IOException {
        float peak = Float.NEGATIVE_INFINITY;
        for (float v : map) {
            peak = Math.max(peak, v);
        }
        final float low = peak - DISPLAY_RANGE_DB;
        final int bar = 24;
        final int gap = 8;
        final BufferedImage image =
            new BufferedImage(columns + gap + bar, rows, BufferedImage.TYPE_INT_RGB);
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < columns; c++) {
                final float t = (map[r * columns + c] - low) / (peak - low);
                image.setRGB(c, rows - 1 - r, colour(t));
            }
        }
        for (int y = 0; y < rows; y++) {
            final int rgb = colour(1f - (float) y / (rows - 1));
            for (int x = columns + gap; x < columns + gap + bar; x++) {
                image.setRGB(x, y, rgb);
            }
        }
        for (Target target : targets) {
            ring(image, target.column(columns), rows - 1 - target.row(), 9.0);
        }
        if (!ImageIO.write(image, "png", file)) {
            throw new IOException("no PNG writer in this VM");
        }
        return peak;
    }

    private static void ring(BufferedImage image, double x, double y, double radius) {
        for (int step = 0; step < 96; step++) {
            final double angle = 2.0 * Math.PI * step / 96;
            final int px = (int) Math.round(x + radius * Math.cos(angle));
            final int py = (int) Math.round(y + radius * Math.sin(angle));
            if (px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight()) {
                image.setRGB(px, py, 0x00FFFF);
            }
        }
    }

    /** Black through purple, red and orange to pale yellow, for t from 0 to 1 (clipped). */
    static int colour(float t) {
        final float[][] stops = {{0f, 0f, 0f}, {0.25f, 0.05f, 0.45f}, {0.75f, 0.15f, 0.35f},
            {0.98f, 0.55f, 0.05f}, {1f, 1f, 0.75f}};
        final float x = Math.max(0f, Math.min(1f, t)) * (stops.length - 1);
        final int i = Math.min((int) x, stops.length - 2);
        final float f = x - i;
        int rgb = 0;
        for (int k = 0; k < 3; k++) {
            final float v = stops[i][k] + f * (stops[i + 1][k] - stops[i][k]);
            rgb = (rgb << 8) | Math.round(255f * v);
        }
        return rgb;
    }
}
