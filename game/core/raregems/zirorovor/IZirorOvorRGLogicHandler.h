#pragma once

#include <string>

namespace KruspCore {

// Told of every Ziror Ovor attack: "intro_attack", "small_attack", "big_attack" or
// "prestige_attack", with the index of the pattern taken (0 for the intro and the prestige).
// The board-side widget implements it and answers through IZirorOvorRGLogic.
class IZirorOvorRGLogicHandler {
public:
    virtual ~IZirorOvorRGLogicHandler() = default;
    virtual void OnAttack(const std::string& attackName, int patternIndex) = 0;
};

}  // namespace KruspCore
