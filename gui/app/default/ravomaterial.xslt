<?xml version="1.0" encoding="UTF-8"?>
<!-- The data sheet of a Ravo2D material file: a material file opened in a
     browser shows the material's name and information, its scalar
     properties and the points of its material functions. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="/RavoMaterial">
    <xsl:call-template name="sheet">
      <xsl:with-param name="material" select="Material"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The older layout keeps the material in "Data". -->
  <xsl:template match="/Ravo-Material">
    <xsl:call-template name="sheet">
      <xsl:with-param name="material" select="Data"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="sheet">
    <xsl:param name="material"/>
    <html>
      <head>
        <title>Ravo2D material: <xsl:value-of select="$material/Name"/></title>
        <style>
          body { font-family: sans-serif; margin: 2em; }
          table { border-collapse: collapse; margin-bottom: 1.5em; }
          th, td { border: 1px solid #b5b5b5; padding: 0.2em 0.6em; text-align: left; }
          th { background: #e8e8e8; }
          td.number { text-align: right; }
        </style>
      </head>
      <body>
        <h1>Ravo2D material: <xsl:value-of select="$material/Name"/></h1>
        <xsl:if test="normalize-space($material/Info) != ''">
          <p><xsl:value-of select="$material/Info"/></p>
        </xsl:if>
        <h2>Properties</h2>
        <table>
          <tr><th>Property</th><th>Value</th><th>Unit</th></tr>
          <xsl:for-each select="$material/Scalars/Scalar">
            <tr>
              <td><xsl:value-of select="@name"/></td>
              <td class="number"><xsl:value-of select="@value"/></td>
              <td><xsl:value-of select="@unit"/></td>
            </tr>
          </xsl:for-each>
        </table>
        <h2>Material functions</h2>
        <xsl:for-each select="$material/Functions/Function">
          <h3><xsl:value-of select="@name"/></h3>
          <xsl:choose>
            <xsl:when test="Generated = 'TRUE'">
              <p>Generated from the properties (mode <xsl:value-of select="GenerationMode"/>).</p>
            </xsl:when>
            <xsl:when test="Items/Item">
              <table>
                <tr>
                  <th>x [<xsl:value-of select="Items/@xunit"/>]</th>
                  <th>y [<xsl:value-of select="Items/@yunit"/>]</th>
                </tr>
                <xsl:for-each select="Items/Item">
                  <tr>
                    <td class="number"><xsl:value-of select="@x"/></td>
                    <td class="number"><xsl:value-of select="@y"/></td>
                  </tr>
                </xsl:for-each>
              </table>
            </xsl:when>
            <xsl:otherwise>
              <p>No points.</p>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
