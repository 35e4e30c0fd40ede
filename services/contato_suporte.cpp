#include "services/contato_suporte.h"

#include "services/udm.h"
#include "platform/db/query.h"

QString CampoContatoSuporte(const char* nome)
{
    if (!dm || !dm->qrsoftware_house || dm->qrsoftware_house->eof())
        return {};
    return dm->qrsoftware_house->field(nome).asString();
}

QString MontarTextoSuporte()
{
    return QStringLiteral("       <<< >>>       Kelmaris Duzadora & Comércio Ltda  -  Desenvolvimento de Duzadora "
                          "Comerciais, Industriais e Específicos   -   Fone: ")
        + CampoContatoSuporte("FONE_01") + QStringLiteral(" Celular/WhatsApp: ") + CampoContatoSuporte("CELULAR")
        + QStringLiteral("   -   Suporte Técnico ( ") + CampoContatoSuporte("EMAIL") + QStringLiteral(" )");
}

QString RotacionarTextoSuporte(const QString& texto)
{
    if (texto.size() < 2)
        return texto;
    return texto.mid(2) + texto.left(2);
}
