// sensors.h -- the sensor files of particle airbags and general particle sets in the layout of
// newer databases (grouped by bag and sensor set). translate_cpm_sensor and translate_pg_sensor
// hand over to these when the database is of the newer form.
#ifndef M2T_TRANSLATE_KINDS_SENSORS_H
#define M2T_TRANSLATE_KINDS_SENSORS_H

namespace m2t {

int translate_cpm_sensor_new(int handle);
int translate_pg_sensor_new(int handle);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_SENSORS_H
