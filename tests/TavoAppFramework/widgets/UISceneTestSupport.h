/*
 * Supplies scene tests with known UI data and a way to see what widgets report. UIDataFixture
 * writes the JSON text to a folder of its own, routes the JSON reader's file access there and
 * loads the scenes for one design resolution; its TearDown undoes this in an order that derived
 * fixtures must keep by calling it last. Recorder turns each controller callback into one line of
 * text, so a test can compare a whole sequence of events at once.
 */
#pragma once

// A UI data file written at test time and a controller that records what it hears.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/UIData.h"

namespace UISceneTest {

// res_640_960 holds the scene Main: a panel image with a button, a slider, a
// check box and a text; res_320_480 holds a different Main that must not be read.
inline const char* kExportUiData = R"({
  "res_320_480": {"Main": {"TYPE": "Text"}},
  "res_640_960": {
    "Main": {
      "CHILDREN": {"0": "Panel", "1": "Caption", "2": 7, "3": "Missing"},
      "Panel": {
        "TYPE": "Image",
        "BOUNDS": {"x": 10, "y": 20, "w": 300, "h": 400},
        "STROKE": {"COLOR": {"r": 255, "g": 0, "b": 0, "a": 255}, "mInner": 2, "mOuter": 0},
        "CHILDREN": {"0": "Play", "1": "Volume", "2": "Music"},
        "Play": {"TYPE": "Button", "BOUNDS": {"x": 0, "y": 0, "w": 100, "h": 40}, "MSG": "play",
                 "LABEL": {"TEXT": "Play", "JUSTIFICATION": 1}},
        "Volume": {"TYPE": "Slider", "BOUNDS": {"x": 0, "y": 100, "w": 200, "h": 20}, "MSG": "volume",
                   "FILL": {"BOUNDS": {"x": 0, "y": 5, "w": 0, "h": 10}},
                   "BUTTON": {"BOUNDS": {"x": 0, "y": 0, "w": 20, "h": 20}, "MSG": "thumb"}},
        "Music": {"TYPE": "CheckBox", "BOUNDS": {"x": 0, "y": 200, "w": 30, "h": 30}, "MSG": "music"}
      },
      "Caption": {"TYPE": "Text", "BOUNDS": {"x": 5, "y": 5, "w": 200, "h": 30},
                  "TEXT": {"TEXT": "Hello", "JUSTIFICATION": 1.0, "SCALE": 0.5}}
    },
    "Single": {"TYPE": "Button", "MSG": "single"},
    "Confirm": {
      "CHILDREN": {"0": "btn_ok", "1": "btn_yes", "2": "btn_no", "3": "l_notify"},
      "btn_ok": {"TYPE": "Button", "MSG": "m", "BOUNDS": {"x": 0, "y": 0, "w": 50, "h": 20}},
      "btn_yes": {"TYPE": "Button", "MSG": "yes"},
      "btn_no": {"TYPE": "Button", "MSG": "no"},
      "l_notify": {"TYPE": "Text", "CHILDREN": {"0": "l_notifydesc"}, "l_notifydesc": {"TYPE": "Text"}}
    },
    "Empty": {"CHILDREN": {}},
    "Grouped": {"STREAM_GROUPS": {"a": "Shop_2x", "b": "Shop_1X"}}
  }
})";

class Recorder : public Tavo::UIController {
public:
    // Returns true for every message, as a controller that handled it.
    bool OnMessage(const std::string& message) override {
        events.push_back("msg:" + message);
        return true;
    }
    void OnRemove() override { events.push_back("remove"); }
    void OnSlider(const std::string& message, float value) override {
        // std::to_string prints six decimals, so 0.25 becomes "slider:volume:0.250000" for the
        // message "volume".
        events.push_back("slider:" + message + ":" + std::to_string(value));
    }
    void OnCheckbox(const std::string& message, bool state) override {
        events.push_back("check:" + message + (state ? ":1" : ":0"));
    }
    std::vector<std::string> events;
};

// Writes the file into a fresh folder and loads the 640 x 960 scenes.
class UIDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and the process id go into the folder name, so that test processes running
        // side by side do not share a file.
        folder = std::filesystem::temp_directory_path() /
                 ("uiscene_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                  std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        store = Tavo::DiskFileStore(folder.string());
        // The reader now points at a member of this fixture; TearDown must reset it before the
        // fixture is destroyed.
        Tavo::JsonReader::SetFileSource(&files);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before LoadUIData opens it.
        std::ofstream(folder / "export.uidata", std::ios::binary) << kExportUiData;
        int w = 0;
        int h = 0;
        // Turns the 750 x 1334 screen into a design size, returned in w and h. That size selects
        // the "res_..." block to read, here res_640_960.
        Tavo::GetDesignResolution(750, 1334, w, h);
        Tavo::LoadUIData("export.uidata", w, h);
    }
    // Derived fixtures clear their widgets first and call this afterwards, so that elements are
    // gone before the data they were built from.
    void TearDown() override {
        Tavo::UnloadUIData();
        Tavo::JsonReader::SetFileSource(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    // Declared before files, which is constructed from it.
    Tavo::DiskFileStore store;
    Tavo::AppFileIO files{store};
};

}  // namespace UISceneTest
