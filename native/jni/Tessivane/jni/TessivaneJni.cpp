// The JNI edge: validates the Java arguments, runs the plain C++ below, and turns every failure
// into a Java exception. No C++ exception leaves this file.
#include "jni/TessivaneJni.h"

#include <jni.h>

#include <exception>
#include <new>
#include <string>

#include "cache/ProcessingCache.h"
#include "jni/ArgumentCheck.h"

namespace {

// Raises a Java exception of the given class unless one is already pending (the VM's own, from
// a JNI call that failed, tells the caller more than ours would).
// Allocates nothing, so that it can report running out of memory.
void throwJava(JNIEnv* env, const char* className, const char* message) noexcept {
    if (env->ExceptionCheck()) {
        return;
    }
    jclass type = env->FindClass(className);
    if (type != nullptr) {
        env->ThrowNew(type, message);
        env->DeleteLocalRef(type);
    }
}

void throwJava(JNIEnv* env, const char* className, const std::string& message) {
    throwJava(env, className, message.c_str());
}

constexpr const char* kOutOfMemory = "java/lang/OutOfMemoryError";

jfloatArray process(JNIEnv* env, jfloatArray frame, jint samplesPerChirp, jint chirpsPerFrame,
                    jfloat sidelobeLevel, jint chirpStride) {
    using namespace tessivane;
    if (frame == nullptr) {
        throwJava(env, "java/lang/NullPointerException", "frame is null");
        return nullptr;
    }
    const std::string problem = checkFrameArguments(env->GetArrayLength(frame), samplesPerChirp,
                                                    chirpsPerFrame, chirpStride);
    if (!problem.empty()) {
        throwJava(env, "java/lang/IllegalArgumentException", problem);
        return nullptr;
    }

    ProcessingContext* context = nullptr;
    try {
        context = &prepareContext(samplesPerChirp, chirpsPerFrame, sidelobeLevel);
    } catch (const std::bad_alloc&) {
        throwJava(env, kOutOfMemory,
                  "out of memory setting up the range-Doppler map for " +
                      std::to_string(samplesPerChirp) + " samples x " +
                      std::to_string(chirpsPerFrame) + " chirps");
        return nullptr;
    } catch (const std::exception& error) {
        throwJava(env, "java/lang/RuntimeException", error.what());
        return nullptr;
    }
    const jsize elementCount = static_cast<jsize>(context->mapElementCount());

    jfloat* frameElements = env->GetFloatArrayElements(frame, nullptr);
    if (frameElements == nullptr) {
        throwJava(env, kOutOfMemory, "cannot access the frame's elements");
        return nullptr;
    }
    context->processFrame(frameElements, chirpStride);

    jfloatArray result = env->NewFloatArray(elementCount);
    if (result != nullptr) {
        env->SetFloatArrayRegion(result, 0, elementCount, outputBuffer);
    }
    env->ReleaseFloatArrayElements(frame, frameElements, 0);
    if (result == nullptr) {
        throwJava(env, kOutOfMemory, "cannot create the map array");
    }
    return result;
}

}  // namespace

extern "C" JNIEXPORT jfloatArray JNICALL
Java_protocol_Tessivane_process(JNIEnv* env, jclass, jfloatArray frame, jint samplesPerChirp,
                                jint chirpsPerFrame, jfloat sidelobeLevel, jint chirpStride) {
    try {
        return process(env, frame, samplesPerChirp, chirpsPerFrame, sidelobeLevel, chirpStride);
    } catch (...) {
        // Only the building of a message can still throw here.
        throwJava(env, kOutOfMemory, "out of memory");
        return nullptr;
    }
}
