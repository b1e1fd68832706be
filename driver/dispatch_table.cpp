// dispatch_table.cpp -- the dispatch table `list`, in its fixed row order, and the selection of
// its rows by command-line words.
#include "driver/dispatch_table.h"

#include <cstring>

#include "translate/translators.h"

namespace m2t {

DispatchRow list[kDispatchRows] = {
    {"secforc", translate_secforc, 0},         {"rwforc", translate_rwforc, 0},
    {"curvout", translate_curvout, 0},         {"nodout", translate_nodout, 0},
    {"nodouthf", translate_nodouthf, 0},       {"elout", translate_elout, 0},
    {"eloutdet", translate_eloutdet, 0},       {"glstat", translate_glstat, 0},
    {"ssstat", translate_ssstat, 0},           {"deforc", translate_deforc, 0},
    {"matsum", translate_matsum, 0},           {"ncforc", translate_ncforc, 0},
    {"rcforc", translate_rcforc, 0},           {"spcforc", translate_spcforc, 0},
    {"swforc", translate_swforc, 0},           {"abstat", translate_abstat, 0},
    {"abstat_cpm", translate_abstat_cpm, 0},   {"abstat_pbm", translate_abstat_pbm, 0},
    {"cpm_sensor", translate_cpm_sensor, 0},   {"pg_stat", translate_pgstat, 0},
    {"pg_sensor", translate_pg_sensor, 0},     {"nodfor", translate_nodfor, 0},
    {"bndout", translate_bndout, 0},           {"nbndout", translate_nbndout, 0},
    {"rbdout", translate_rbdout, 0},           {"gceout", translate_gceout, 0},
    {"sleout", translate_sleout, 0},           {"sbtout", translate_sbtout, 0},
    {"jntforc", translate_jntforc, 0},         {"sphout", translate_sphout, 0},
    {"defgeo", translate_defgeo, 0},           {"dcfail", translate_dcfail, 0},
    {"tprint", translate_tprint, 0},           {"trhist", translate_trhist, 0},
    {"dbsensor", translate_dbsensor, 0},       {"dbfsi", translate_dbfsi, 0},
    {"elout_ssd", translate_elout_ssd, 0},     {"elout_spcm", translate_elout_spcm, 0},
    {"elout_psd", translate_elout_psd, 0},     {"nodout_ssd", translate_nodout_ssd, 0},
    {"nodout_spcm", translate_nodout_spcm, 0}, {"nodout_psd", translate_nodout_psd, 0},
    {"pllyout", translate_pllyout, 0},         {"dem_rcforc", translate_dem_rcforc, 0},
    {"disbout", translate_disbout, 0},         {"demtrh", translate_dem_trhist, 0},
    {"traleh", translate_traleh, 0},           {"demflow", translate_demflow, 0},
    {"prtube", translate_prtube, 0},
};

int any_selected = 0;

bool select_kind(const char *word) {
  for (DispatchRow &row : list) {
    if (std::strcmp(row.name, word) == 0) {
      row.selected = 1;
      any_selected = 1;
      return true;
    }
  }
  return false;
}

int (*translator_for(const char *entry_name))(int) {
  for (const DispatchRow &row : list)
    if (std::strcmp(row.name, entry_name) == 0 && row.selected == any_selected)
      return row.translator;
  return nullptr;
}

}  // namespace m2t
