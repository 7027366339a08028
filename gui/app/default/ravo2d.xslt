<?xml version="1.0" encoding="UTF-8"?>
<!-- The report of a Ravo2D project: "ravo2d.xml" opened in a browser shows
     the project information, the polygons with their materials and initial
     state, and the computational parameters. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="/Ravo2D">
    <html>
      <head>
        <title>Ravo2D project: <xsl:value-of select="Info/ProjectName"/></title>
        <style>
          body { font-family: sans-serif; margin: 2em; }
          table { border-collapse: collapse; margin-bottom: 1.5em; }
          th, td { border: 1px solid #b5b5b5; padding: 0.2em 0.6em; text-align: left; }
          th { background: #e8e8e8; }
        </style>
      </head>
      <body>
        <h1>Ravo2D project: <xsl:value-of select="Info/ProjectName"/></h1>
        <h2>Project</h2>
        <table>
          <xsl:for-each select="Info/*[normalize-space(.) != '']">
            <tr><th><xsl:value-of select="name()"/></th><td><xsl:value-of select="."/></td></tr>
          </xsl:for-each>
          <tr><th>Program</th><td><xsl:value-of select="Creator/Name"/> <xsl:text> </xsl:text>
            <xsl:value-of select="Creator/Version"/></td></tr>
        </table>
        <h2>Polygons</h2>
        <table>
          <tr><th>Polygon</th><th>Material x</th><th>Material y</th><th>Temperature [°C]</th>
            <th>Relative humidity [-]</th></tr>
          <xsl:for-each select="Construction//OrthoPolygon">
            <tr>
              <td><xsl:value-of select="ID"/></td>
              <td><xsl:value-of select="XMaterialFilename"/></td>
              <td><xsl:value-of select="YMaterialFilename"/></td>
              <td><xsl:value-of select="InitialTheta"/></td>
              <td><xsl:value-of select="InitialPhi"/></td>
            </tr>
          </xsl:for-each>
        </table>
        <h2>Computational parameters</h2>
        <table>
          <xsl:for-each select="Numeric/*[not(*) and normalize-space(.) != '']">
            <tr><th><xsl:value-of select="name()"/></th><td><xsl:value-of select="."/></td></tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
