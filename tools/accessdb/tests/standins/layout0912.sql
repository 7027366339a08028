-- The tables of an Access material database of versions 9 and 12, as its
-- SQLite stand-in holds them: functions and quantities in the tables with
-- the suffix "_0", the colour in three columns, a U_Value per construction.
CREATE TABLE AA_Info (Version_Nr LONG, Stock_Nr LONG);
CREATE TABLE Datasource (Datasource_Nr LONG PRIMARY KEY, Internet_address TEXT,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ver_4 BIT, Ravo_2D BIT);
CREATE TABLE Datasource_Language (Datasource_Nr LONG, Language_Nr LONG, Name TEXT);
CREATE TABLE Materialcatalogue (Catalogue_Nr LONG PRIMARY KEY, Datasource_Nr LONG,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ver_4 BIT, Ravo_2D BIT);
CREATE TABLE Materialcatalogue_Language (Catalogue_Nr LONG, Language_Nr LONG, Name TEXT);
CREATE TABLE Constructioncatalogue (Catalogue_Nr LONG PRIMARY KEY, Datasource_Nr LONG,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ver_4 BIT, Ravo_2D BIT);
CREATE TABLE Constructioncatalogue_Language (Catalogue_Nr LONG, Language_Nr LONG, Name TEXT);
CREATE TABLE Material (Material_Nr LONG PRIMARY KEY, Datasource_Nr LONG,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ver_4 BIT, Ravo_2D BIT, Color_R LONG, Color_G LONG, Color_B LONG,
  Approxim_F1 BIT, Gener_F2 BIT, Gener_F3 BIT, Gener_F4 BIT);
CREATE TABLE Material_Language (Material_Nr LONG, Language_Nr LONG, Name TEXT, Info_Text MEMO);
CREATE TABLE Material_Materialcatalogue (Material_Nr LONG, Catalogue_Nr LONG);
CREATE TABLE Material_Materialfunction_0 (Material_Nr LONG, Function_Nr LONG, Value_X DOUBLE, Value_Y DOUBLE);
CREATE TABLE Material_Quantity_0 (Material_Nr LONG, Bulk_Density DOUBLE, Porosity DOUBLE,
  Specific_Heat_Capacity_Dry DOUBLE, Thermal_Conductivity_Dry DOUBLE, Vapour_Diffusion_Resistance_Dry DOUBLE,
  Reference_Water_Content DOUBLE, Maximum_Water_Saturation DOUBLE, Water_Absorption_Coefficient DOUBLE,
  Thermal_Conductivity_Supplement DOUBLE, Typical_Moisture_Content DOUBLE);
CREATE TABLE Material_Thickness (Material_Nr LONG, Thickness_0 DOUBLE);
CREATE TABLE Construction (Construction_Nr LONG PRIMARY KEY, Datasource_Nr LONG, U_Value DOUBLE,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ver_4 BIT, Ravo_2D BIT);
CREATE TABLE Construction_Material (Construction_Nr LONG, Material_Nr LONG, Position_ LONG, Thickness_0 DOUBLE);
CREATE TABLE Construction_Language (Construction_Nr LONG, Language_Nr LONG, Name TEXT, Info_Text MEMO);
CREATE TABLE Construction_Constructioncatalogue (Construction_Nr LONG, Catalogue_Nr LONG);
