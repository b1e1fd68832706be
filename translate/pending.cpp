// pending.cpp -- translators whose result kinds are not converted yet. Each skips its kind
// (returns 0 without output); a translator moves out of this file when its kind is implemented.
#include "translate/translators.h"

namespace m2t {

// Gives each translator here a definition that links and can be called while its kind has no
// conversion. The handle parameter is unnamed because no body reads it, so a call touches no
// database, leaves the current directory alone and keeps no state. No function calls another, so
// they can be replaced one at a time and in any order. A translator's real definition must arrive
// together with the removal of its line here, since two definitions of one function with the same
// signature break the build.
int translate_secforc(int) { return 0; }
int translate_rwforc(int) { return 0; }
int translate_curvout(int) { return 0; }
int translate_nodout(int) { return 0; }
int translate_nodouthf(int) { return 0; }
int translate_elout(int) { return 0; }
int translate_eloutdet(int) { return 0; }
int translate_ssstat(int) { return 0; }
int translate_deforc(int) { return 0; }
int translate_matsum(int) { return 0; }
int translate_ncforc(int) { return 0; }
int translate_rcforc(int) { return 0; }
int translate_spcforc(int) { return 0; }
int translate_swforc(int) { return 0; }
int translate_abstat(int) { return 0; }
int translate_abstat_cpm(int) { return 0; }
int translate_abstat_pbm(int) { return 0; }
int translate_cpm_sensor(int) { return 0; }
int translate_pgstat(int) { return 0; }
int translate_pg_sensor(int) { return 0; }
int translate_nodfor(int) { return 0; }
int translate_bndout(int) { return 0; }
int translate_nbndout(int) { return 0; }
int translate_rbdout(int) { return 0; }
int translate_gceout(int) { return 0; }
int translate_sleout(int) { return 0; }
int translate_sbtout(int) { return 0; }
int translate_jntforc(int) { return 0; }
int translate_sphout(int) { return 0; }
int translate_defgeo(int) { return 0; }
int translate_dcfail(int) { return 0; }
int translate_tprint(int) { return 0; }
int translate_trhist(int) { return 0; }
int translate_dbsensor(int) { return 0; }
int translate_dbfsi(int) { return 0; }
// The suffixed names are functions in their own right and do not forward to translate_elout or
// translate_nodout, so implementing those leaves these returning 0.
int translate_elout_ssd(int) { return 0; }
int translate_elout_spcm(int) { return 0; }
int translate_elout_psd(int) { return 0; }
int translate_nodout_ssd(int) { return 0; }
int translate_nodout_spcm(int) { return 0; }
int translate_nodout_psd(int) { return 0; }
int translate_pllyout(int) { return 0; }
int translate_dem_rcforc(int) { return 0; }
int translate_disbout(int) { return 0; }
int translate_dem_trhist(int) { return 0; }
int translate_traleh(int) { return 0; }
int translate_demflow(int) { return 0; }
int translate_prtube(int) { return 0; }

}  // namespace m2t
