/*
 * Checks the translation of DOS error codes into run-time errors by plain calls, with no simulated
 * machine.
 */
#include "app/dos_error.h"

#include <gtest/gtest.h>

namespace glyf::testing {
namespace {

TEST(DosErrorTest, DosErrorsAsRunTimeErrors) {
  using screen::RunTimeError;
  // Codes may share an error: 4, 6 and 31 all give kPathFileAccessError, and 5 and 19 give
  // kPermissionDenied, so the DOS code cannot be recovered from the result.
  struct Case {
    std::uint16_t dos_error;
    RunTimeError error;
  } cases[] = {
      {2, RunTimeError::kFileNotFound},        {3, RunTimeError::kPathNotFound},
      {4, RunTimeError::kPathFileAccessError}, {5, RunTimeError::kPermissionDenied},
      {6, RunTimeError::kPathFileAccessError}, {19, RunTimeError::kPermissionDenied},
      {21, RunTimeError::kDiskNotReady},       {31, RunTimeError::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos_error);
    EXPECT_EQ(app::RunTimeErrorFor(c.dos_error), c.error);
  }
}

}  // namespace
}  // namespace glyf::testing
