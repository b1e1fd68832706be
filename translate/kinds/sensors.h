// sensors.h -- the sensor files of particle airbags and general particle sets in the layout of
// newer databases (grouped by bag and sensor set). translate_cpm_sensor and translate_pg_sensor
// hand over to these when the database is of the newer form.
#ifndef M2T_TRANSLATE_KINDS_SENSORS_H
#define M2T_TRANSLATE_KINDS_SENSORS_H

#include "translate/run.h"

namespace m2t {

void translate_cpm_sensor_new(Run &run, int handle);
void translate_pg_sensor_new(Run &run, int handle);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_SENSORS_H
