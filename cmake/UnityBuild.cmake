# Sources compile in batches of 32 as one translation unit: a clean build takes half the CPU
# time it takes file by file, and each batch compiles the templates of Qt, QCoro and GoogleTest the
# files share once. Against batches of eight a clean build takes over a quarter less CPU time; one
# compile takes 2 GB of memory at most, so two at once fit a 7 GB machine. Configure with
# -DCMAKE_UNITY_BUILD=OFF to build file by file.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
endif()

# Inside a batch every source is a file the batch includes, so GCC takes a coroutine whose frame
# holds a lambda or a file-local class for a class of a header that has a member without linkage
# (-Wsubobject-linkage). That warning is for headers that several units include, which a batch is
# not: targets built in batches leave it out; the file-by-file build and the header check keep it.
add_compile_options(
  "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>")

# File-local names (anonymous namespace, statics) must not clash with another file's of the same
# target, and a file-wide `using namespace` would reach the files after it in its batch. A build
# with -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 puts each target in one unit and shows every clash at once.

# A batch includes its files by absolute path. Cut the checkout's path off __FILE__ (test failure
# and log locations), so the objects, and with them the compiler cache, are the same in every clone.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
