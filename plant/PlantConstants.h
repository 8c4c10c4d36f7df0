// Constants of the plant that both the initial state and the plant model use.
#pragma once

#include <cstdint>
#include <numbers>

#include "core/SplitExtended.h"
#include "core/Types.h"

namespace vormel {

inline constexpr Extended kPi = std::numbers::pi_v<Extended>;

// Reactor kinetics, one delayed-neutron group.
inline constexpr Extended kBeta = 0.0065L;            // delayed-neutron fraction
inline constexpr Extended kGenerationTime = 3.3e-5L;  // s, prompt neutron generation time
// Held split: each try of a power step reads it three times (LoadSplit).
inline constexpr TSplitExtended kDecayConstant = 0.078L;  // 1/s, precursor decay constant
inline constexpr Extended kNominalPower = 3e9L;           // W
inline constexpr Extended kBoronCoefficient = -0.018L;    // reactivity per g/kg of boric acid

// Primary loop.
inline constexpr Extended kPumpDelivery = 23.5L;     // m3/s, all four coolant pumps
inline constexpr Extended kPowerPerPump = 750e6L;    // W permitted per coolant pump
inline constexpr Extended kAreaPG = 24460;           // m2, steam-generator area, four pumps
inline constexpr Extended kHeatTransferPG = 4700;    // W/(m2 K)
inline constexpr Extended kLoopVolume = 220;         // m3 of coolant outside the pressuriser
inline constexpr Extended kPressuriserVolume = 79;   // m3
inline constexpr Extended kPressuriserDiameter = 3;  // m
inline constexpr Extended kMakeupConcentrate = 15;   // g/kg of boric acid in the concentrate
inline constexpr Extended kPermanentOutflow = 0.8L;  // kg/s of coolant always leaving

// Pumps in each pump group.
inline constexpr std::uint8_t kCoolantPumps = 4;
inline constexpr std::uint8_t kFeedPumps = 3;
inline constexpr std::uint8_t kCondensatePumps = 4;
inline constexpr std::uint8_t kCoolingPumps = 2;

// Secondary circuit.
inline constexpr Extended kCoolingWaterFlow = 34400;         // kg/s, cooling pumps at full delivery
inline constexpr Extended kCondenserConductance = 1.392e8L;  // W/K
// Plan areas, length x width in m, for the levels.
inline constexpr Extended kLengthNN = 44, kWidthNN = 3.1L;          // feedwater tank
inline constexpr Extended kLengthPG = 14.75L, kWidthPG = 14.6L;     // steam generators
inline constexpr Extended kLengthKond = 17.5L, kWidthKond = 17.5L;  // condenser hotwell

// Turbogenerator.
inline constexpr Extended kNominalSpeed = 3000;  // rpm, with the breaker closed
inline constexpr Extended kElectricEfficiency = 0.88L;
inline constexpr Extended kHouseLoad = 60000000;  // W

}  // namespace vormel
