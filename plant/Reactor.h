// The first half of the primary-circuit step: the boric acid balance, the reactivity, and
// the reactor power by point kinetics with one delayed-neutron group, integrated by a
// fourth-order Runge-Kutta scheme whose step adapts to how fast the power moves. The step
// it accepts is the time step of the whole plant for the cycle: the clocks advance by it.
// Names: docs/glossary.md.
#pragma once

#include "core/Types.h"
#include "plant/PlantState.h"

namespace vormel {

// The primary-circuit step: Reaktivita, VykonTauRungeKutt, PrutokPO, TeplotniCyklus and
// Kompenzator, each under its own guard.
void PO_Vypocet(TPlantState& p);

// Reactivity of the five control rod groups.
Extended RodReactivity(const TPlantState& p);

// Reactivity of the rods, the fuel and coolant temperatures and the pressure: everything
// but the boric acid, which the initial state places to cancel it.
Extended ReactivityWithoutBoron(const TPlantState& p);

// Boric acid balance and total reactivity.
void Reaktivita(TPlantState& p);

// Point kinetics with step-size control: halves TimeStep until the step is accepted, returns
// the accepted step, and leaves TimeStep at the step for the next cycle (doubled, up to
// 0.05 s, where the power barely moved).
Extended VykonTauRungeKutt(TPlantState& p);

}  // namespace vormel
