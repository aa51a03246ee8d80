#pragma once
// Pinned format settings for tests, so that expected texts never depend on
// the machine's locale.

#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

// The Russian set the program meets on its users' machines: decimal ",",
// thousands U+00A0, "₽" after the amount with a blank, "dd.mm.yyyy",
// "hh:nn:ss", Russian month and day names.
TFormatSettings RussianSettings();

// Installs RussianSettings() as the global FormatSettings for a test and
// restores the previous settings afterwards.
class RussianFormatSettings : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  TFormatSettings FSaved;
};

// Pins RussianSettings() for a whole test program:
//   ::testing::AddGlobalTestEnvironment(new RussianFormatSettingsEnvironment);
class RussianFormatSettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  TFormatSettings FSaved;
};

// The same as a scope guard, for tests with another fixture.
class PinnedFormatSettings {
 public:
  explicit PinnedFormatSettings(const TFormatSettings& fs);
  ~PinnedFormatSettings();
  PinnedFormatSettings(const PinnedFormatSettings&) = delete;
  PinnedFormatSettings& operator=(const PinnedFormatSettings&) = delete;

 private:
  TFormatSettings FSaved;
};
