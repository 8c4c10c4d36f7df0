# Profile-guided optimisation of the plant model, in Release builds with GCC.
#
# A training build of vormel-sim, its model libraries instrumented, runs an hour of the unit at
# full power and a main coolant pump trip; the model libraries of this build are then compiled
# with the branch and call counts those runs recorded. From them the compiler chooses what to
# inline, how to lay out the blocks and which values to keep in the x87 registers. The
# arithmetic, and so every output, stays the same: the golden-output test shows it.
#
# The training build lives in profile-training/ of this build folder and is brought up to date
# at every build; the training runs (a second or two) only when its vormel-sim changed, and the
# model libraries are compiled again only after a training run.
#
#   -DVORMEL_PROFILE_GUIDED=OFF   builds without it (on by default in a Release build with GCC)

set(VORMEL_PROFILE_TRAINING "" CACHE PATH
    "Set in the training build: the folder its instrumented programs write their counts to")
mark_as_advanced(VORMEL_PROFILE_TRAINING)

set(vormel_profile_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT VORMEL_SANITIZE AND NOT VORMEL_PROFILE_TRAINING)
  set(vormel_profile_default ON)
endif()
option(VORMEL_PROFILE_GUIDED "Compile the plant model with the counts of a training run"
       ${vormel_profile_default})

# Compiles these libraries instrumented (in the training build) or with the training's counts.
function(vormel_profile_guided)
  # Profile files are named after the object files' paths below the build folder, which are the
  # same in both builds.
  set(prefix -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  if(VORMEL_PROFILE_TRAINING)
    foreach(library IN LISTS ARGN)
      target_compile_options(${library} PRIVATE -fprofile-generate=${VORMEL_PROFILE_TRAINING}
                             ${prefix})
      target_link_options(${library} INTERFACE -fprofile-generate)
    endforeach()
    return()
  endif()
  if(NOT VORMEL_PROFILE_GUIDED)
    return()
  endif()

  set(profile ${CMAKE_BINARY_DIR}/profile)
  set(training ${CMAKE_BINARY_DIR}/profile-training)
  set(trainingSim ${training}/bin/vormel-sim)
  # Under make the training build shares the build's parallel jobs.
  set(buildSim ${CMAKE_COMMAND} --build ${training} --target vormel-sim)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(buildSim $(MAKE) vormel-sim)
  endif()
  include(ExternalProject)
  ExternalProject_Add(vormel_profile_training_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${training}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
               -DVORMEL_PROFILE_TRAINING=${profile}
    BUILD_COMMAND ${buildSim}
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${trainingSim}
    INSTALL_COMMAND ""
    LOG_CONFIGURE TRUE
    LOG_OUTPUT_ON_FAILURE TRUE)

  set(pumpTrip ${training}-pump-trip.txt)
  file(WRITE ${pumpTrip} "120 1021\n")
  set(trained ${profile}/trained)
  add_custom_command(OUTPUT ${trained}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${profile}
    COMMAND ${trainingSim} --seconds 3600 --every 60 --csv ${training}/steady.csv
    COMMAND ${trainingSim} --seconds 600 --script ${pumpTrip} --csv ${training}/pump-trip.csv
    COMMAND ${CMAKE_COMMAND} -E touch ${trained}
    DEPENDS ${trainingSim}
    COMMENT "Training run of the plant model for profile-guided optimisation"
    VERBATIM)
  add_custom_target(vormel_profile DEPENDS ${trained})
  add_dependencies(vormel_profile vormel_profile_training_build)

  foreach(library IN LISTS ARGN)
    add_dependencies(${library} vormel_profile)
    # Code the training never ran (whole files of it too) stays optimised for speed.
    target_compile_options(${library} PRIVATE -fprofile-use=${profile} ${prefix}
                           -fprofile-partial-training -Wno-missing-profile)
    # ccache cannot tell which profile file an object was compiled with.
    set_target_properties(${library} PROPERTIES CXX_COMPILER_LAUNCHER "")
    get_target_property(sources ${library} SOURCES)
    get_target_property(folder ${library} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      set_property(SOURCE ${source} TARGET_DIRECTORY ${library} APPEND PROPERTY OBJECT_DEPENDS
                   ${trained})
    endforeach()
  endforeach()
endfunction()
