/*
 * Builds a JNI function table whose entries are static functions, each of which finds its
 * FakeJniEnv again through the table's reserved0 slot. Array and class handles are plain pointers
 * to heap objects that the environment owns until it ends. Calls are logged by name before they do
 * their work, so a call that then fails is still recorded. Failures are reported as a VM would,
 * with a null result and a pending exception, while misuse of an array raises std::logic_error.
 */
#include "jni/FakeJniEnv.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "testing/AllocationSeam.h"

namespace tessivane::testing {

// An array and, while its elements are out, the copy handed to the native code (a VM may pin or
// copy; copying lets the tests see what mode 0 writes back).
struct FakeJniEnv::Array {
    std::vector<float> values;
    std::unique_ptr<float[]> elements;
};

FakeJniEnv::FakeJniEnv() {
    // The table starts zeroed and only the functions listed here are filled in; native code that
    // begins to use another JNI function needs an entry added, or it would call through a null
    // pointer.
    functions_.GetArrayLength = &GetArrayLength;
    functions_.GetFloatArrayElements = &GetFloatArrayElements;
    functions_.ReleaseFloatArrayElements = &ReleaseFloatArrayElements;
    functions_.NewFloatArray = &NewFloatArray;
    functions_.SetFloatArrayRegion = &SetFloatArrayRegion;
    functions_.ExceptionCheck = &ExceptionCheck;
    functions_.FindClass = &FindClass;
    functions_.ThrowNew = &ThrowNew;
    functions_.DeleteLocalRef = &DeleteLocalRef;
    // Both pointers refer to parts of this very object, which is why it cannot be copied: a copy's
    // table would lead back to the original.
    functions_.reserved0 = this;
    env_.functions = &functions_;
}

// Defined here, where Array is complete, because destroying the vector of unique_ptr<Array> needs
// the full type.
FakeJniEnv::~FakeJniEnv() = default;

FakeJniEnv& FakeJniEnv::self(JNIEnv* env) {
    return *static_cast<FakeJniEnv*>(env->functions->reserved0);
}

jfloatArray FakeJniEnv::newArray(std::vector<float> values) {
    AllocationPause pause;
    arrays_.push_back(std::make_unique<Array>());
    arrays_.back()->values = std::move(values);
    // The handle is the address of the Array itself, not of its slot in the vector, so it stays
    // valid as more arrays are added.
    return reinterpret_cast<jfloatArray>(arrays_.back().get());
}

// Compares addresses before dereferencing anything, so a null or foreign handle ends in the
// exception instead of a stray read.
FakeJniEnv::Array& FakeJniEnv::array(jarray handle) const {
    Array* wanted = reinterpret_cast<Array*>(handle);
    for (const auto& held : arrays_) {
        if (held.get() == wanted) {
            return *held;
        }
    }
    throw std::logic_error("not an array of this environment");
}

const std::vector<float>& FakeJniEnv::values(jfloatArray handle) const {
    return array(handle).values;
}

void FakeJniEnv::raise(const char* className, const char* message) {
    exceptionPending = true;
    thrownClass = className;
    thrownMessage = message;
}

jsize JNICALL FakeJniEnv::GetArrayLength(JNIEnv* env, jarray handle) {
    AllocationPause pause;
    self(env).calls.push_back("GetArrayLength");
    return static_cast<jsize>(self(env).array(handle).values.size());
}

jfloat* JNICALL FakeJniEnv::GetFloatArrayElements(JNIEnv* env, jfloatArray handle,
                                                  jboolean* isCopy) {
    AllocationPause pause;
    self(env).calls.push_back("GetFloatArrayElements");
    FakeJniEnv& fake = self(env);
    ++fake.getElementsCalls;
    fake.isCopyFlagAsked = isCopy != nullptr;
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    if (fake.failGetElements) {
        // With leaveNoException set, the caller gets null and nothing pending, and has to cope
        // without an exception to pass on.
        if (!fake.leaveNoException) fake.raise("java/lang/OutOfMemoryError", "fake VM");
        return nullptr;
    }
    Array& held = fake.array(handle);
    const std::size_t count = std::max<std::size_t>(held.values.size(), 1);
    // One copy per array can be out at a time: a second call frees the first copy and replaces it.
    held.elements = std::unique_ptr<float[]>(new float[count]);
    std::copy(held.values.begin(), held.values.end(), held.elements.get());
    return held.elements.get();
}

void JNICALL FakeJniEnv::ReleaseFloatArrayElements(JNIEnv* env, jfloatArray handle,
                                                   jfloat* elements, jint mode) {
    AllocationPause pause;
    self(env).calls.push_back("ReleaseFloatArrayElements");
    FakeJniEnv& fake = self(env);
    ++fake.releaseElementsCalls;
    fake.lastReleaseMode = mode;
    Array& held = fake.array(handle);
    // Once a copy has been freed the stored pointer is null, so releasing the same elements twice
    // is caught here too.
    if (elements != held.elements.get()) {
        throw std::logic_error("released elements that were not handed out");
    }
    // Mode 0 writes back and frees, JNI_COMMIT writes back and keeps the copy, and JNI_ABORT frees
    // it without writing, leaving the array's values unchanged.
    if (mode == 0 || mode == JNI_COMMIT) {
        std::copy(elements, elements + held.values.size(), held.values.begin());
    }
    if (mode != JNI_COMMIT) {
        held.elements.reset();
    }
}

jfloatArray JNICALL FakeJniEnv::NewFloatArray(JNIEnv* env, jsize length) {
    AllocationPause pause;
    self(env).calls.push_back("NewFloatArray");
    FakeJniEnv& fake = self(env);
    ++fake.newArrayCalls;
    fake.lastNewArrayLength = length;
    if (fake.failNewArray) {
        if (!fake.leaveNoException) fake.raise("java/lang/OutOfMemoryError", "fake VM");
        return nullptr;
    }
    // The new elements are zero, as in a fresh Java array.
    return fake.newArray(std::vector<float>(static_cast<std::size_t>(length)));
}

void JNICALL FakeJniEnv::SetFloatArrayRegion(JNIEnv* env, jfloatArray handle, jsize start,
                                             jsize len, const jfloat* buffer) {
    AllocationPause pause;
    self(env).calls.push_back("SetFloatArrayRegion");
    FakeJniEnv& fake = self(env);
    ++fake.setRegionCalls;
    fake.lastRegionStart = start;
    fake.lastRegionLength = len;
    fake.lastRegionSource = buffer;
    Array& held = fake.array(handle);
    // The sign tests must come first, since a negative start or length would turn into a huge
    // unsigned number. Adding as size_t keeps start + len from overflowing jsize.
    if (start < 0 || len < 0 || static_cast<std::size_t>(start) + len > held.values.size()) {
        throw std::logic_error("region outside the array");
    }
    std::copy(buffer, buffer + len, held.values.begin() + start);
}

jboolean JNICALL FakeJniEnv::ExceptionCheck(JNIEnv* env) {
    AllocationPause pause;
    self(env).calls.push_back("ExceptionCheck");
    return self(env).exceptionPending ? JNI_TRUE : JNI_FALSE;
}

jclass JNICALL FakeJniEnv::FindClass(JNIEnv* env, const char* name) {
    AllocationPause pause;
    self(env).calls.push_back("FindClass");
    FakeJniEnv& fake = self(env);
    // Any name is found. The class handle points to a stored copy of the name, which ThrowNew
    // reads back; it stays alive until the environment ends, even after DeleteLocalRef, which only
    // logs the call.
    fake.classNames_.push_back(std::make_unique<std::string>(name));
    return reinterpret_cast<jclass>(fake.classNames_.back().get());
}

jint JNICALL FakeJniEnv::ThrowNew(JNIEnv* env, jclass type, const char* message) {
    AllocationPause pause;
    self(env).calls.push_back("ThrowNew");
    FakeJniEnv& fake = self(env);
    fake.raise(reinterpret_cast<std::string*>(type)->c_str(), message);
    return 0;
}

void JNICALL FakeJniEnv::DeleteLocalRef(JNIEnv* env, jobject) {
    AllocationPause pause;
    self(env).calls.push_back("DeleteLocalRef");
}

}  // namespace tessivane::testing
