// translators.h -- one translator per result kind. Each takes an open database handle, writes
// its kind's output file(s) from the kind's top-level directory, and returns 0 when the kind was
// skipped (the driver does not look at the result).
#ifndef M2T_TRANSLATE_TRANSLATORS_H
#define M2T_TRANSLATE_TRANSLATORS_H

namespace m2t {

int translate_secforc(int handle);
int translate_rwforc(int handle);
int translate_curvout(int handle);
int translate_nodout(int handle);
int translate_nodouthf(int handle);
int translate_elout(int handle);
int translate_eloutdet(int handle);
int translate_glstat(int handle);
int translate_ssstat(int handle);
int translate_deforc(int handle);
int translate_matsum(int handle);
int translate_ncforc(int handle);
int translate_rcforc(int handle);
int translate_spcforc(int handle);
int translate_swforc(int handle);
int translate_abstat(int handle);
int translate_abstat_cpm(int handle);
int translate_abstat_pbm(int handle);
int translate_cpm_sensor(int handle);
int translate_pgstat(int handle);
int translate_pg_sensor(int handle);
int translate_nodfor(int handle);
int translate_bndout(int handle);
int translate_nbndout(int handle);
int translate_rbdout(int handle);
int translate_gceout(int handle);
int translate_sleout(int handle);
int translate_sbtout(int handle);
int translate_jntforc(int handle);
int translate_sphout(int handle);
int translate_defgeo(int handle);
int translate_dcfail(int handle);
int translate_tprint(int handle);
int translate_trhist(int handle);
int translate_dbsensor(int handle);
int translate_dbfsi(int handle);
int translate_elout_ssd(int handle);
int translate_elout_spcm(int handle);
int translate_elout_psd(int handle);
int translate_nodout_ssd(int handle);
int translate_nodout_spcm(int handle);
int translate_nodout_psd(int handle);
int translate_pllyout(int handle);
int translate_dem_rcforc(int handle);
int translate_disbout(int handle);
int translate_dem_trhist(int handle);
int translate_traleh(int handle);
int translate_demflow(int handle);
int translate_prtube(int handle);

}  // namespace m2t

#endif  // M2T_TRANSLATE_TRANSLATORS_H
