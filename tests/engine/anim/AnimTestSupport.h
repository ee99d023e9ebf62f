/*
 * Builds one small figure from JSON and gives the animation tests a rig that steps it and a log
 * that turns deliveries into comparable text. FigureData parses the document, and a Rig puts a
 * Skeleton over that shared data and an AnimationState over the skeleton. A test attaches an
 * EventLog to the state before stepping, since listeners hear nothing delivered earlier. Step then
 * moves time and poses, the listeners fill the log, and the test reads the lines with Take or a
 * bone's angle with Rotation.
 */
#pragma once
// A small skeleton for the animation tests, built from JSON in code, and a recorder
// of the events and completions an AnimationState delivers.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/content/Json.h"

namespace animtest {

// root
//  └ hip (0, 1)
//     ├ leg (rotation -90, length 1)
//     │   └ foot (1, 0)
//     └ upperarm (0, 0.5, rotation -90)
//         └ forearm (0.5, 0)
inline const char* FIGURE_JSON = R"({
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 1},
    {"name": "leg", "parent": "hip", "rotation": -90, "length": 1},
    {"name": "foot", "parent": "leg", "x": 1},
    {"name": "upperarm", "parent": "hip", "y": 0.5, "rotation": -90},
    {"name": "forearm", "parent": "upperarm", "x": 0.5}
  ],
  "slots": [
    {"name": "leg", "bone": "leg", "attachment": "leg"},
    {"name": "arm", "bone": "upperarm", "attachment": "arm"},
    {"name": "weapon", "bone": "forearm", "attachment": "sword"},
    {"name": "helm", "bone": "hip"}
  ],
  "skins": {
    "default": {
      "leg": {"leg": {"shapes": [{"kind": "LINE", "points": [[0, 0], [1, 0]], "width": 0.1, "paint": "ink"}]}},
      "arm": {"arm": {"shapes": [{"kind": "LINE", "points": [[0, 0], [0.5, 0]], "width": 0.1}]}},
      "weapon": {
        "sword": {"shapes": [{"kind": "LINE", "points": [[0, 0], [0.4, 0]], "width": 0.04, "paint": "accent"}]},
        "axe": {"shapes": [{"kind": "CIRCLE", "points": [[0.3, 0]], "radius": 0.1}]}
      }
    },
    "Gold": {
      "weapon": {"sword": {"shapes": [{"kind": "LINE", "points": [[0, 0], [0.8, 0]], "width": 0.04}]}},
      "helm": {"plume": {"shapes": [{"kind": "CIRCLE", "points": [[0, 0.9]], "radius": 0.1}]}}
    }
  },
  "events": {"Hit": {}, "Sound": {"string": "Default", "float": 0.25, "int": 3}, "Step": {}, "Start": {}},
  "animations": {
    "Walk": {
      "duration": 1,
      "bones": {
        "leg": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}, {"time": 1, "angle": 0}]},
        "upperarm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": -20}, {"time": 1, "angle": 0}]},
        "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": 0.1}, {"time": 1, "x": 0, "y": 0}]}
      },
      "events": [{"time": 0, "name": "Start"}, {"time": 0.5, "name": "Step"}]
    },
    "Attack": {
      "duration": 0.6,
      "bones": {
        "upperarm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.3, "angle": 90}]},
        "forearm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.3, "angle": 45}]}
      },
      "events": [{"time": 0.3, "name": "Hit"}, {"time": 0.1, "name": "Sound", "string": "Swing"}]
    },
    "Arms": {
      "duration": 1,
      "bones": {"upperarm": {"rotate": [{"time": 0, "angle": 60}]}}
    },
    "Swap": {
      "duration": 1,
      "slots": {"weapon": {"attachment": [{"time": 0, "name": "sword"}, {"time": 0.5, "name": "axe"}]}}
    },
    "Fade": {
      "duration": 1,
      "slots": {"arm": {"color": [{"time": 0, "color": "#FFFFFFFF"}, {"time": 1, "color": "#FFFFFF00"}]}}
    }
  }
})";

// The function-local static parses on the first call and hands the same const data to each later
// caller. A test that needs other data, such as a default mix, has to parse its own copy of the
// JSON. The result of ParseJson is dereferenced unchecked, so the literal above must stay valid
// JSON.
inline std::shared_ptr<const engine::SkeletonData> FigureData() {
    static const std::shared_ptr<const engine::SkeletonData> data =
        engine::SkeletonData::Parse(*engine::ParseJson(FIGURE_JSON), "Test/Figure");
    return data;
}

/// Records "Name@animationTime" for events and "complete:Animation@trackTime" for completions.
class EventLog {
public:
    // Both listeners capture this and are not removed here, so the log must stay at its address
    // and outlive every delivery of the state it listens to.
    explicit EventLog(engine::AnimationState& state) {
        state.onEvent.AddListener([this](engine::TrackEntry& entry, const engine::AnimationEvent& event) {
            std::ostringstream line;
            line << event.name << "@" << Round(event.time);
            lines.push_back(line.str());
            // The three value vectors grow with events but not with completions, and Take leaves
            // them alone. Their indexes match those of lines only until the first completion or
            // Take.
            texts.emplace_back(event.stringValue);
            floats.push_back(event.floatValue);
            ints.push_back(event.intValue);
            (void)entry;
        });
        state.onComplete.AddListener([this](engine::TrackEntry& entry) {
            std::ostringstream line;
            // A completion is written without a time, so expected lists hold plain
            // "complete:Attack".
            line << "complete:" << entry.AnimationName();
            lines.push_back(line.str());
        });
    }
    static float Round(float v) { return std::round(v * 1000.0f) / 1000.0f; }
    std::vector<std::string> Take() {
        // A moved-from vector has no specified content, so the clear is what makes the next Take
        // start from nothing.
        auto out = std::move(lines);
        lines.clear();
        return out;
    }

    std::vector<std::string> lines;
    std::vector<std::string> texts;
    std::vector<float> floats;
    std::vector<int> ints;
};

/// A skeleton and its state over the test figure.
struct Rig {
    // The state is built from the skeleton, so the skeleton member must stay declared first:
    // members are initialised in declaration order and destroyed in reverse.
    Rig() : skeleton(FigureData()), state(skeleton) {}
    /// Update(delta) then Apply().
    void Step(float delta) {
        state.Update(delta);
        state.Apply();
    }
    // Gives the bone's local angle, setup included: the upper arm rests at -90 and reads -30 under
    // a key of 60. The bone must exist, as the pointer is not checked.
    float Rotation(const char* bone) { return skeleton.FindBone(bone)->rotation; }

    engine::Skeleton skeleton;
    engine::AnimationState state;
};

} // namespace animtest
