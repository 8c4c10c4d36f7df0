// Every piece of equipment that the operator commands, where the mimic draws it and which
// published lines show its state: one table that the mimic, the faceplates and the system
// pages are driven by. Command numbers as the server takes them (docs/server.md); a valve
// with modes takes base (automatic), base + 1 (manual), base + 2 (up), base + 3 (down).
const n = (cs, en, de) => ({ cs, en, de });

export const systems = [
  { id: 'primary', tab: 'tabPrimary', trends: ['power', 'primary'] },
  { id: 'secondary', tab: 'tabSecondary', trends: ['secondary', 'levels'] },
  { id: 'turbine', tab: 'tabTurbine', trends: ['power', 'secondary'] },
  { id: 'cooling', tab: 'tabCooling', trends: ['cooling'] },
];

export const equipment = [
  { id: 'reactor', system: 'primary', kind: 'reactor', name: n('Reaktor', 'Reactor', 'Reaktor'),
    mode: 'ReactorModeText', modes: { Manual: 1000, Power: 1002, Pressure: 1003, Temperature: 1004 },
    rodsOut: 1005, rodsIn: 1006, rods: 'CurrentRodGroupPosition',
    values: ['ReactorPower', 'CoreThermalPower', 'Reaktivita', 'ReactorPeriod', 'CurrentRodGroup', 'CurrentRodGroupPosition'] },
  { id: 'rcp', system: 'primary', kind: 'pumps', name: n('Hlavní cirkulační čerpadla', 'Main coolant pumps', 'Hauptkühlmittelpumpen'),
    count: 'PumpsRunning0', start: 1020, stop: 1021, values: ['PrutokPO'] },
  { id: 'heaters', system: 'primary', kind: 'steps', name: n('Ohříváky KO', 'Pressuriser heaters', 'DH-Heizer'),
    position: 'StepControlStep1', mode: 'StepControlModeText1', base: 1040, values: ['HeaterPowerKO'] },
  { id: 'sprays', system: 'primary', kind: 'steps', name: n('Vstřik do KO', 'Pressuriser sprays', 'DH-Sprühung'),
    position: 'StepControlStep0', mode: 'StepControlModeText0', base: 1030, values: ['SprayFlowKO'] },
  { id: 'makeup', system: 'primary', kind: 'valve', name: n('Doplňování PO', 'Primary make-up valve', 'Primär-Einspeiseventil'),
    position: 'RegulatorPosition0', mode: 'RegulatorModeText0', base: 1050, values: ['MakeupFlow'] },
  { id: 'letdown', system: 'primary', kind: 'valve', name: n('Odpouštění PO', 'Primary discharge valve', 'Primär-Ablassventil'),
    position: 'RegulatorPosition1', mode: 'RegulatorModeText1', base: 1060, values: ['LetdownFlow'] },
  { id: 'boric', system: 'primary', kind: 'updown', name: n('Ventil kyseliny borité', 'Boric acid valve', 'Borsäureventil'),
    position: 'RegulatorPosition7', up: 1054, down: 1055, values: ['BoricAcidConc', 'BoricAcidConcMakeup'] },
  { id: 'clean', system: 'primary', kind: 'updown', name: n('Ventil čistého kondenzátu', 'Clean condensate valve', 'Reinkondensatventil'),
    position: 'RegulatorPosition6', up: 1056, down: 1057, values: ['BoricAcidConcMakeup'] },
  { id: 'limitation', system: 'primary', kind: 'buttons', name: n('Limitační systém', 'Limitation system', 'Begrenzungssystem'),
    buttons: [{ label: 'buttonA', code: 1070 }, { label: 'buttonC', code: 1072 }, { label: 'buttonD', code: 1073 }] },
  { id: 'feedvalve', system: 'secondary', kind: 'valve', name: n('Napájecí ventil', 'Feedwater valve', 'Speisewasserventil'),
    position: 'RegulatorPosition2', mode: 'RegulatorModeText2', base: 2020, values: ['FlowNv', 'LevelPG'] },
  { id: 'feedpumps', system: 'secondary', kind: 'pumps', name: n('Napájecí čerpadla', 'Feedwater pumps', 'Speisewasserpumpen'),
    count: 'PumpsRunning1', start: 2000, stop: 2001, values: ['FlowNv'] },
  { id: 'condpumps', system: 'secondary', kind: 'pumps', name: n('Kondenzátní čerpadla', 'Condensate pumps', 'Kondensatpumpen'),
    count: 'PumpsRunning2', start: 2010, stop: 2011, values: ['FlowKond'] },
  { id: 'condvalve', system: 'secondary', kind: 'valve', name: n('Ventil kondenzátu do NN', 'Condensate valve to feedwater tank', 'Kondensatventil zum Speisewasserbehälter'),
    position: 'RegulatorPosition3', mode: 'RegulatorModeText3', base: 2030, values: ['LevelNN'] },
  { id: 'secdischarge', system: 'secondary', kind: 'valve', name: n('Odpouštění SO', 'Secondary discharge valve', 'Sekundär-Ablassventil'),
    position: 'RegulatorPosition5', mode: 'RegulatorModeText5', base: 2040, values: ['FlowKondDrain', 'LevelKond'] },
  { id: 'secmakeup', system: 'secondary', kind: 'valve', name: n('Doplňování SO', 'Secondary make-up valve', 'Sekundär-Einspeiseventil'),
    position: 'RegulatorPosition4', mode: 'RegulatorModeText4', base: 2050, values: ['FlowKondMakeup', 'LevelKond'] },
  { id: 'lpheater', system: 'secondary', kind: 'updown', name: n('Pára do NTO', 'Low-pressure heater steam', 'ND-Vorwärmer Dampf'),
    position: 'RegulatorPosition12', up: 2080, down: 2081, values: ['FlowNTOSteam', 'TempNTO'] },
  { id: 'hpheater', system: 'secondary', kind: 'updown', name: n('Pára do VTO', 'High-pressure heater steam', 'HD-Vorwärmer Dampf'),
    position: 'RegulatorPosition13', up: 2090, down: 2091, values: ['FlowVTOSteam', 'TempVTO'] },
  { id: 'tanksteam', system: 'secondary', kind: 'updown', name: n('Pára do NN', 'Feedwater tank steam', 'Speisewasserbehälter Dampf'),
    position: 'RegulatorPosition14', up: 2100, down: 2101, values: ['FlowNNSteam', 'TempNN'] },
  { id: 'dumpcond', system: 'secondary', kind: 'valve', name: n('PSK – přepouštění do kondenzátoru', 'Steam dump to condenser', 'Dampfumleitung Kondensator'),
    position: 'SteamRegulatorPosition0', mode: 'SteamRegulatorModeText', base: 2060, values: ['FlowPSK', 'PressureHPK'] },
  { id: 'dumpatm', system: 'secondary', kind: 'valve', name: n('PSA – přepouštění do atmosféry', 'Steam dump to atmosphere', 'Dampfabblasen Atmosphäre'),
    position: 'RegulatorPosition15', mode: 'RegulatorModeText15', base: 2130, values: ['FlowPSA', 'PressureHPK'] },
  { id: 'stopvalves', system: 'turbine', kind: 'stopvalves', name: n('Rychlozávěrné ventily', 'Turbine stop valves', 'Schnellschlussventile'),
    flag: 'StopValvesOpen', open: 2110, close: 2112 },
  { id: 'turbine', system: 'turbine', kind: 'turbine', name: n('Turbína', 'Turbine', 'Turbine'),
    mode: 'TurbineModeText', modes: { Manual: 1010, Power: 1011, Pressure: 1012 },
    position: 'SteamRegulatorPosition1', up: 2070, down: 2071, trip: 2111,
    values: ['SpeedTG', 'PowerTG', 'FlowTurbine'] },
  { id: 'breaker', system: 'turbine', kind: 'breaker', name: n('Generátorový vypínač', 'Generator breaker', 'Generatorschalter'),
    flag: 'BreakerClosed', close: 2120, open: 2121, values: ['SpeedTG', 'PowerElNet', 'HouseLoad'] },
  { id: 'cwpumps', system: 'cooling', kind: 'pumps', name: n('Čerpadla chladicí vody', 'Cooling water pumps', 'Kühlwasserpumpen'),
    count: 'PumpsRunning3', start: 3000, stop: 3001, values: ['FlowCoolingWater', 'TempCWIn', 'TempCWOut'] },
  { id: 'outdoor', system: 'cooling', kind: 'updown', name: n('Venkovní teplota', 'Outdoor temperature', 'Außentemperatur'),
    position: 'AmbientTemp', up: 3010, down: 3011, upLabel: 'warmer', downLabel: 'colder', values: ['TempCWMean'] },
];

export const byId = new Map(equipment.map((e) => [e.id, e]));

// Commands that trip or stop something are carried out only after a confirmation.
export const confirmCodes = new Set([1021, 2001, 2011, 3001, 2111, 2112, 2120, 2121, 1070, 1072, 1073, 10012, 10013]);
