# Precompiled headers. Parsing Qt's, the standard library's and the test
# frameworks' headers is most of every compile here, so each target that uses
# Qt takes them from one of three precompiled sets, each built once:
# vrx5_pch_qt for the libraries and programs, vrx5_pch_gtest and
# vrx5_pch_qttest for the two kinds of test. The plot's header is large and
# only widgets/ sees it, so that library precompiles its own set.
# Call vrx5_precompile_all() once every target is defined.
option(VRX5_PCH "Precompile the Qt, standard library and test framework headers" ON)

set(VRX5_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <deque> <functional> <map>
  <memory> <optional> <span> <stdexcept> <string> <string_view> <utility> <vector>)
set(VRX5_PCH_QT
  <QApplication> <QColor> <QComboBox> <QDialog> <QDir> <QFile> <QHBoxLayout> <QLabel>
  <QLineEdit> <QMdiArea> <QMdiSubWindow> <QObject> <QPainter> <QPointer> <QPushButton>
  <QSpinBox> <QString> <QTabWidget> <QTableWidget> <QTimer> <QVBoxLayout> <QWidget>)

# Sets ${out} to TRUE when ${target} links ${wanted}, directly or through a
# library of this project.
function(vrx5_links target wanted out)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(libs ${current} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
      if(lib STREQUAL wanted)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
      if(TARGET ${lib} AND NOT lib IN_LIST seen)
        get_target_property(imported ${lib} IMPORTED)
        if(NOT imported)
          list(APPEND seen ${lib})
          list(APPEND queue ${lib})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(vrx5_pch_donor name)
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.cpp "// The precompiled headers of ${name} are built here.\n")
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# QtTest defines its build and source folders per target, and its headers test
# them, so no two test programs could share one precompiled <QTest>. Nothing
# here looks for test data by those folders (QFINDTESTDATA), so they go.
function(vrx5_same_test_dirs target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# Every target defined below ${dir}, its subdirectories included.
function(vrx5_targets_below dir out)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vrx5_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vrx5_precompile_all)
  if(NOT VRX5_PCH)
    return()
  endif()
  vrx5_pch_donor(vrx5_pch_qt Qt6::Widgets)
  target_precompile_headers(vrx5_pch_qt PRIVATE ${VRX5_PCH_STD} ${VRX5_PCH_QT})
  target_precompile_headers(widgets PRIVATE ${VRX5_PCH_STD} ${VRX5_PCH_QT} <qcustomplot.h>)
  if(VRX5_TESTS)
    vrx5_pch_donor(vrx5_pch_gtest Qt6::Widgets GTest::gtest GTest::gmock)
    target_precompile_headers(vrx5_pch_gtest PRIVATE
      ${VRX5_PCH_STD} ${VRX5_PCH_QT} <gtest/gtest.h> <gmock/gmock.h>)
    vrx5_pch_donor(vrx5_pch_qttest Qt6::Widgets Qt6::Test)
    vrx5_same_test_dirs(vrx5_pch_qttest)
    target_precompile_headers(vrx5_pch_qttest PRIVATE ${VRX5_PCH_STD} ${VRX5_PCH_QT} <QTest>)
  endif()

  vrx5_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^(vrx5_pch_.*|widgets)$")
      continue()
    endif()
    vrx5_links(${target} Qt6::Widgets uses_widgets)
    if(NOT uses_widgets)
      continue()
    endif()
    vrx5_links(${target} GTest::gtest uses_gtest)
    vrx5_links(${target} Qt6::Test uses_qttest)
    if(uses_gtest AND VRX5_TESTS)
      target_precompile_headers(${target} REUSE_FROM vrx5_pch_gtest)
    elseif(uses_qttest AND VRX5_TESTS)
      vrx5_same_test_dirs(${target})
      target_precompile_headers(${target} REUSE_FROM vrx5_pch_qttest)
    else()
      target_precompile_headers(${target} REUSE_FROM vrx5_pch_qt)
    endif()
  endforeach()
endfunction()
