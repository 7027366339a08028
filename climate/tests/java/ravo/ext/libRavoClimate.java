// The natives of the climate library as a Java caller declares them (a test copy).
package ravo.ext;

public final class libRavoClimate {
    private libRavoClimate() {
    }

    public static native int getOrientedClimateData1(long id, int mode, double azimuth, double inclination, double rain1, double rain2, Object out1, int out1Offset, boolean out1Direct, Object out2, int out2Offset, boolean out2Direct, Object out3, int out3Offset, boolean out3Direct, Object out4, int out4Offset, boolean out4Direct, Object out5, int out5Offset, boolean out5Direct, Object out6, int out6Offset, boolean out6Direct, Object out7, int out7Offset, boolean out7Direct, Object out8, int out8Offset, boolean out8Direct, Object out9, int out9Offset, boolean out9Direct, Object out10, int out10Offset, boolean out10Direct, Object out11, int out11Offset, boolean out11Direct, Object out12, int out12Offset, boolean out12Direct);
    public static native int getOrientedClimateData21(long id, int mode, double azimuth, double inclination, double rain1, double rain2, double coef1, double coef2, double coef3, double coef4, Object out1, int out1Offset, boolean out1Direct, Object out2, int out2Offset, boolean out2Direct, Object out3, int out3Offset, boolean out3Direct, Object out4, int out4Offset, boolean out4Direct, Object out5, int out5Offset, boolean out5Direct, Object out6, int out6Offset, boolean out6Direct, Object out7, int out7Offset, boolean out7Direct, Object out8, int out8Offset, boolean out8Direct, Object out9, int out9Offset, boolean out9Direct, Object out10, int out10Offset, boolean out10Direct, Object out11, int out11Offset, boolean out11Direct, Object out12, int out12Offset, boolean out12Direct);
    public static native int getClimateData1(long id, Object pressure, int pressureOffset, boolean pressureDirect, Object temperature, int temperatureOffset, boolean temperatureDirect, Object humidity, int humidityOffset, boolean humidityDirect);
    public static native int getClimateDataExt1(long id, int mode, double azimuth, double inclination, double rain1, double rain2, int count, Object numbers, int numbersOffset, boolean numbersDirect, Object values, int valuesOffset, boolean valuesDirect);
    public static native int getClimateDataExt21(long id, int mode, double azimuth, double inclination, double rain1, double rain2, double coef1, double coef2, double coef3, double coef4, int count, Object numbers, int numbersOffset, boolean numbersDirect, Object values, int valuesOffset, boolean valuesDirect);
    public static native int nextTimeStep(double hours, int average);
    public static native int nextTimeStepS(long id, double hours, int average);
    public static native int getNumberOfTimeStepsS1(long id, Object steps, int stepsOffset, boolean stepsDirect);
    public static native int startCalc(int year, int month, int day, double hour);
    public static native int startCalcS(long id, int year, int month, int day, double hour);
    public static native String getFileName(long id);
    public static native String getStationName(long id);
    public static native int getLongitudeLatitude1(long id, Object longitude, int longitudeOffset, boolean longitudeDirect, Object latitude, int latitudeOffset, boolean latitudeDirect);
    public static native int setClimateDerivated1(Object id, int idOffset, boolean idDirect, long parent, int type, int count, Object params, int paramsOffset, boolean paramsDirect);
    public static native void getParamInfoDerivated1(int type, Object count, int countOffset, boolean countDirect, Object numbers, int numbersOffset, boolean numbersDirect);
    public static native int setClimateFile1(Object id, int idOffset, boolean idDirect, String fileName, int count, Object params, int paramsOffset, boolean paramsDirect);
    public static native int getInfoToParam1(Object fileName, int fileNameOffset, boolean fileNameDirect, int paramNumber, Object count, int countOffset, boolean countDirect, Object values, int valuesOffset, boolean valuesDirect);
    public static native void getParamInfo1(String fileName, Object count, int countOffset, boolean countDirect, Object numbers, int numbersOffset, boolean numbersDirect);
    public static native int getFaultyLineNumber(long id);
    public static native String decodeError(int code);
    public static native int getClimateType(String fileName);
    public static native int supports(String fileName);
    public static native double printCDate(double dateTime, long cTime);
    public static native int setDebug(int level);
    public static native int RVJDToDate1(double dayNumber, int leapDays, Object day, int dayOffset, boolean dayDirect, Object month, int monthOffset, boolean monthDirect, Object year, int yearOffset, boolean yearDirect, Object hour, int hourOffset, boolean hourDirect);
    public static native int DateToRVJD1(int day, int month, int year, double hour, int leapDays, Object result, int resultOffset, boolean resultDirect);
    public static native double getHL(double rate, int type, double airChange, double volume);
    public static native double getMGR(int userDefined, int bedrooms, int extra, double userRate);
    public static native int average1(Object input, int inputOffset, boolean inputDirect, Object output, int outputOffset, boolean outputDirect, int count, int width);
    public static native int getSunAngles1(long id, Object height, int heightOffset, boolean heightDirect, Object azimuth, int azimuthOffset, boolean azimuthDirect);
    public static native int getValueExt1(long id, Object codes, int codesOffset, boolean codesDirect, Object values, int valuesOffset, boolean valuesDirect, int count);
    public static native int getValue1(long id, int code, Object value, int valueOffset, boolean valueDirect);
    public static native int channelAvailableExt1(long id, int count, Object channels, int channelsOffset, boolean channelsDirect, Object available, int availableOffset, boolean availableDirect);
    public static native int channelAvailable1(long id, int channel, Object available, int availableOffset, boolean availableDirect);
    public static native int setManualMonth(long id, int month);
    public static native int finalizeClimateS(long id);
    public static native int finalizeClimate();
}
