#include "printing/emitente_documento.h"

#include "platform/db/query.h"
#include "services/parsis.h"
#include "services/udm.h"

QString EmitenteDocumento::enderecoNumeroBairro() const
{
    return endereco + QStringLiteral(" N ") + numero + QStringLiteral(", ") + bairro;
}

QString EmitenteDocumento::cepCidadeEstado() const
{
    return cep + QLatin1Char(' ') + cidade + QLatin1Char(' ') + estado;
}

QString EmitenteDocumento::foneFax(const QString& separador) const
{
    return fone + separador + fax;
}

QString EmitenteDocumento::emailContato() const
{
    return emailUsuario.trimmed().isEmpty() ? emailEmpresa : emailUsuario;
}

EmitenteDocumento LerEmitenteDocumento()
{
    const Parsis& p = ParsisEmpresaAtual();
    const auto texto = [&p](const char* coluna) { return p.valor(QString::fromLatin1(coluna)).toString().trimmed(); };
    EmitenteDocumento e;
    e.instituicao = texto("INSTITUICAO");
    e.endereco = texto("ENDERECO");
    e.numero = texto("NUMERO");
    e.bairro = texto("BAIRRO");
    e.cep = texto("CEP");
    e.cidade = texto("CIDADE");
    e.estado = texto("ESTADO");
    e.cnpj = texto("CNPJ");
    e.ie = texto("IE");
    e.fone = texto("FONE");
    e.fax = texto("FAX");
    e.emailEmpresa = texto("EMAIL");
    if (dm && dm->qrusuario && dm->qrusuario->isOpen() && !dm->qrusuario->isEmpty()) {
        const auto usuario = [](const char* coluna) {
            return dm->qrusuario->field(QString::fromLatin1(coluna)).asString().trimmed();
        };
        e.emailUsuario = usuario("EMAIL");
        e.nomeUsuario = usuario("NOME_COMPLETO");
        e.departamentoUsuario = usuario("DESCRICAO_DEPARTAMENTO");
    }
    return e;
}
