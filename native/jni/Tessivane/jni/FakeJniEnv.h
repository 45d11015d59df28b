// A JNI environment of the tests' own: just the functions that the JNI edge calls, over float
// arrays held in the test, with switches that make the VM's calls fail as a real VM's can.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace tessivane::testing {

class FakeJniEnv {
  public:
    FakeJniEnv();
    ~FakeJniEnv();
    FakeJniEnv(const FakeJniEnv&) = delete;
    FakeJniEnv& operator=(const FakeJniEnv&) = delete;

    JNIEnv* env() { return &env_; }

    // A Java float array owned by this environment, alive until the environment ends.
    jfloatArray newArray(std::vector<float> values);
    const std::vector<float>& values(jfloatArray array) const;

    // Failure switches: the call returns null and leaves an OutOfMemoryError pending, as a VM
    // does, unless leaveNoException is set.
    bool failGetElements = false;
    bool failNewArray = false;
    bool leaveNoException = false;

    // What the edge did: the names of the JNI functions called, in order, and counts.
    std::vector<std::string> calls;
    int getElementsCalls = 0;
    int releaseElementsCalls = 0;
    int newArrayCalls = 0;
    int setRegionCalls = 0;
    int lastReleaseMode = -1;
    // The arguments of the last call of each, as far as the edge chooses them.
    bool isCopyFlagAsked = false;  // GetFloatArrayElements given a non-null is-copy pointer
    jsize lastNewArrayLength = -1;
    jsize lastRegionStart = -1;
    jsize lastRegionLength = -1;
    const jfloat* lastRegionSource = nullptr;
    bool exceptionPending = false;
    std::string thrownClass;  // class of the pending exception, "" if none
    std::string thrownMessage;

    void clearException() {
        exceptionPending = false;
        thrownClass.clear();
        thrownMessage.clear();
    }

  private:
    struct Array;
    static FakeJniEnv& self(JNIEnv* env);
    Array& array(jarray handle) const;

    static jsize JNICALL GetArrayLength(JNIEnv* env, jarray array);
    static jfloat* JNICALL GetFloatArrayElements(JNIEnv* env, jfloatArray array, jboolean* isCopy);
    static void JNICALL ReleaseFloatArrayElements(JNIEnv* env, jfloatArray array, jfloat* elements,
                                                  jint mode);
    static jfloatArray JNICALL NewFloatArray(JNIEnv* env, jsize length);
    static void JNICALL SetFloatArrayRegion(JNIEnv* env, jfloatArray array, jsize start, jsize len,
                                            const jfloat* buffer);
    static jboolean JNICALL ExceptionCheck(JNIEnv* env);
    static jclass JNICALL FindClass(JNIEnv* env, const char* name);
    static jint JNICALL ThrowNew(JNIEnv* env, jclass type, const char* message);
    static void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref);

    void raise(const char* className, const char* message);

    JNINativeInterface_ functions_{};
    JNIEnv env_{};
    std::vector<std::unique_ptr<Array>> arrays_;
    std::vector<std::unique_ptr<std::string>> classNames_;
};

}  // namespace tessivane::testing
