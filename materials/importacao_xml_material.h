#pragma once
// What the purchase invoice's XML matching hands to the material screen: the
// values of the XML item and whether the screen creates a material from it
// or edits the material related to it.
#include <QString>

struct ValoresXmlMaterial {
    QString ProdutoXml;        // the supplier's item code; the material's code afterwards
    QString CodigoBarraXml;    // the GTIN, "SEM GTIN" when there is none
    QString DescricaoXml;
    QString UnidadeConsumoXml;
    QString NcmXml;            // digits
    QString TributoIcmsXml;    // origin digit and the two-digit situation
    double AliquotaIcmsXml = 0;
};

inline ValoresXmlMaterial MaterialXml;
inline bool CadastroNovoXml = false;
inline bool CadastroEdicaoXml = false;

// The hand-over back to its start values.
inline void ReiniciarMaterialXml()
{
    MaterialXml = ValoresXmlMaterial{};
    CadastroNovoXml = false;
    CadastroEdicaoXml = false;
}
