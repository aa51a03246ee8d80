#pragma once
// Small enumerations the control library shares with the standard controls.
// They belong with the platform's standard controls; until those define them
// they live here.

// State of a check box.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
