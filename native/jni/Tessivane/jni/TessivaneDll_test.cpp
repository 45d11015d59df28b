// Tessivane.dll as a 32-bit Windows VM loads it: found beside the program, its entry looked up
// by the decorated name that the VM asks for, and called with the stdcall convention. The map it
// gives must be the JNI edge's own, bit for bit (the DLL is the edge, linked whole).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "jni/FakeJniEnv.h"
#include "jni/TessivaneJni.h"

namespace tessivane {
namespace {

using testing::FakeJniEnv;
using Entry = jfloatArray(JNICALL*)(JNIEnv*, jclass, jfloatArray, jint, jint, jfloat, jint);

// Loaded once for the whole program, as the VM keeps it; null when it cannot be loaded.
HMODULE dll() {
    static const HMODULE module = LoadLibraryA("Tessivane.dll");
    return module;
}

Entry entry() {
    if (dll() == nullptr) return nullptr;
    return reinterpret_cast<Entry>(
        reinterpret_cast<void*>(GetProcAddress(dll(), "_Java_protocol_Tessivane_process@28")));
}

// Two targets, each a tone along the chirp whose phase turns from chirp to chirp, over a
// pattern that is not periodic along the chirp: every stage of the DLL has something to do.
std::vector<float> targetFrame(int samples, int chirps) {
    std::vector<float> frame(static_cast<std::size_t>(samples) * chirps);
    for (int c = 0; c < chirps; ++c) {
        for (int s = 0; s < samples; ++s) {
            const double first = 0.21 * s + 0.9 * c;
            const double second = 0.07 * s - 0.35 * c;
            frame[static_cast<std::size_t>(c) * samples + s] = static_cast<float>(
                std::cos(first) + 0.25 * std::sin(second) + 0.01 * ((s * 7 + c * 3) % 11));
        }
    }
    return frame;
}

TEST(TessivaneDll, LoadsAndExportsTheDecoratedEntryOnly) {
    ASSERT_NE(dll(), nullptr) << "LoadLibrary failed with error " << GetLastError();
    EXPECT_NE(entry(), nullptr);
    // Neither GCC's decoration nor the bare name: the VM would find a second entry.
    EXPECT_EQ(GetProcAddress(dll(), "Java_protocol_Tessivane_process@28"), nullptr);
    EXPECT_EQ(GetProcAddress(dll(), "Java_protocol_Tessivane_process"), nullptr);
}

TEST(TessivaneDll, GivesTheEdgesMapBitForBit) {
    const Entry process = entry();
    ASSERT_NE(process, nullptr);
    const std::vector<float> samples = targetFrame(100, 24);
    FakeJniEnv fake;
    const jfloatArray frame = fake.newArray(samples);

    const jfloatArray fromDll = process(fake.env(), nullptr, frame, 100, 24, -45.0f, 100);
    ASSERT_NE(fromDll, nullptr);
    EXPECT_FALSE(fake.exceptionPending) << fake.thrownClass << ": " << fake.thrownMessage;
    const jfloatArray fromEdge =
        Java_protocol_Tessivane_process(fake.env(), nullptr, frame, 100, 24, -45.0f, 100);
    ASSERT_NE(fromEdge, nullptr);

    const std::vector<float>& dllMap = fake.values(fromDll);
    const std::vector<float>& edgeMap = fake.values(fromEdge);
    // N = 256, M = 64: (N/2 + 1) * M floats.
    ASSERT_EQ(dllMap.size(), std::size_t{129 * 64});
    ASSERT_EQ(dllMap.size(), edgeMap.size());
    EXPECT_EQ(std::memcmp(dllMap.data(), edgeMap.data(), dllMap.size() * sizeof(float)), 0);
}

TEST(TessivaneDll, RaisesJavaExceptionsForBadArguments) {
    const Entry process = entry();
    ASSERT_NE(process, nullptr);
    FakeJniEnv fake;
    EXPECT_EQ(process(fake.env(), nullptr, nullptr, 64, 8, -60.0f, 64), nullptr);
    EXPECT_EQ(fake.thrownClass, "java/lang/NullPointerException");
    fake.clearException();

    const jfloatArray frame = fake.newArray(std::vector<float>(64 * 8, 1.0f));
    EXPECT_EQ(process(fake.env(), nullptr, frame, 2, 8, -60.0f, 64), nullptr);
    EXPECT_EQ(fake.thrownClass, "java/lang/IllegalArgumentException");
}

}  // namespace
}  // namespace tessivane
