/* Public C interface of the climate library libravoclimate.so.
 *
 * Climate files of several formats are opened by name and known to the
 * caller by an integer id; they are stepped through a calculation period and
 * answer, per time step, the climate at the station, on oriented surfaces and
 * in derived indoor climates. All ints are 32-bit, texts are zero-terminated.
 * Results are 0 on success, a positive status (11-17 missing data, 20 file not
 * found, 21 undefined value, 25, 43) or a negative error code; decodeError()
 * gives the text of a code. Every output pointer may be null and is then not
 * written. The library is not thread-safe: callers serialise all calls. */
#ifndef RAVOCLIMATE_H
#define RAVOCLIMATE_H

#if defined(RAVOCLIMATE_BUILDING)
#define RAVOCLIMATE_API __attribute__((visibility("default")))
#else
#define RAVOCLIMATE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* File types and parameter lists (no climate needed). */
RAVOCLIMATE_API int getClimateType(const char *fileName);
RAVOCLIMATE_API int supports(const char *fileName);
RAVOCLIMATE_API void getParamInfo(const char *fileName, int *count, int *numbers /* 36 ints */);
RAVOCLIMATE_API int getParamNumber(char *fileName);
RAVOCLIMATE_API void getParamInfoDerivated(int type, int *count, int *numbers /* up to 7 ints */);
RAVOCLIMATE_API int getInfoToParam(const char *fileName, int paramNumber, int *count, double *values);

/* Creation and removal. */
RAVOCLIMATE_API int setClimateFile(int *id, const char *fileName, int nparams, const double *params);
RAVOCLIMATE_API int setClimateDerivated(int *id, int parentId, int type, int count, const double *params);
RAVOCLIMATE_API int finalizeClimateS(int id);
RAVOCLIMATE_API int finalizeClimate(void);

/* Stepping. */
RAVOCLIMATE_API int startCalcS(int id, int year, int month, int day, double hour);
RAVOCLIMATE_API int startCalc(int year, int month, int day, double hour);
RAVOCLIMATE_API int nextTimeStepS(int id, double hours, int averageOverStep);
RAVOCLIMATE_API int nextTimeStep(double hours, int averageOverStep);
RAVOCLIMATE_API int getNumberOfTimeStepsS(int id, int *steps);
RAVOCLIMATE_API int setManualMonth(int id, int month);

/* Current values. */
RAVOCLIMATE_API int getClimateData(int id, double *pressure, double *temperature, double *relHumidity);
RAVOCLIMATE_API int getClimateDataExt(int id, int mode, double azimuth, double inclination, double rain1,
                                      double rain2, int count, const int *numbers, double *values);
RAVOCLIMATE_API int getClimateDataExt2(int id, int mode, double azimuth, double inclination, double rain1,
                                       double rain2, double coef1, double coef2, double coef3, double coef4,
                                       int count, const int *numbers, double *values);
RAVOCLIMATE_API int getOrientedClimateData(int id, int mode, double azimuth, double inclination, double rain1,
                                           double rain2, double *shortWave, double *diffuseSky,
                                           double *groundReflected, double *atmosphericLongWave,
                                           double *longWaveEmission, double *reflectedLongWave,
                                           double *drivingRain, double *heatTransfer, double *cosIncidence,
                                           double *windFactor, double *tanSunHeight, double *tanAzimuthDiff);
RAVOCLIMATE_API int getOrientedClimateData2(int id, int mode, double azimuth, double inclination, double rain1,
                                            double rain2, double coef1, double coef2, double coef3, double coef4,
                                            double *shortWave, double *diffuseSky, double *groundReflected,
                                            double *atmosphericLongWave, double *longWaveEmission,
                                            double *reflectedLongWave, double *drivingRain, double *heatTransfer,
                                            double *cosIncidence, double *windFactor, double *tanSunHeight,
                                            double *tanAzimuthDiff);
RAVOCLIMATE_API int getValue(int id, int code, double *value);
RAVOCLIMATE_API int getValueExt(int id, const int *codes, double *values, int count);
RAVOCLIMATE_API int getSunAngles(int id, double *height, double *azimuth);
RAVOCLIMATE_API int channelAvailable(int id, int channel, int *available);
RAVOCLIMATE_API int channelAvailableExt(int id, int count, const int *channels, int *available);
RAVOCLIMATE_API int getLongitudeLatitude(int id, double *longitude, double *latitude);
RAVOCLIMATE_API const char *getStationName(int id);
RAVOCLIMATE_API const char *getFileName(int id);
RAVOCLIMATE_API int getFaultyLineNumber(int id);

/* Stateless helpers. */
RAVOCLIMATE_API int DateToRVJD(int day, int month, int year, double hour, int flag, double *dayNumber);
RAVOCLIMATE_API int RVJDToDate(double dayNumber, int flag, int *day, int *month, int *year, double *hour);
RAVOCLIMATE_API int average(const double *src, double *dst, int n, int width);
RAVOCLIMATE_API double getMGR(int userDefined, int bedrooms, int extra, double userRate);
RAVOCLIMATE_API double getHL(double rate, int type, double airChange, double volume);
RAVOCLIMATE_API const char *decodeError(int code);
RAVOCLIMATE_API int setDebug(int level);
RAVOCLIMATE_API double printCDate(double dateTime, ...);
RAVOCLIMATE_API double printCDate1(double dateTime);

#ifdef __cplusplus
}
#endif

#endif
