/*
 * Decides what a manifest or correction letter may do in its status, and checks the keys,
 * documents and vehicles typed into one. A listed document passes through in steps: its key is
 * examined, the record found for it is turned into value, weight and city, and those are added to
 * the manifest's totals. Weight travels in kilograms until that last step, which converts it to
 * the manifest's unit. The functions keep no state; most checks answer with a message that is
 * empty when the input is accepted.
 */
#include "transport/regras_mdfe.h"

#include "invoice/chave_acesso.h"
#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"
#include "transport/regras_cte.h"

#include <algorithm>

namespace mdfe {

// Statuses other than these two, the authorised one included, leave both flags false and the
// question empty.
PermissoesManifesto PermissoesDoManifesto(const QString& status)
{
    PermissoesManifesto p;
    if (status == Pendente) {
        p.gravar = p.excluir = true;
        p.pergunta = QStringLiteral("Desejas Gerar o Arquivo XML do Manifesto Eletrônico ?");
    } else if (status == Gerado) {
        p.gravar = true;
        p.pergunta = QStringLiteral("O Manifesto Eletrônico já se Encontra com o Arquivo XML Gerado. Desejas Gerar o "
                                    "Arquivo XML Novamente ?");
    }
    return p;
}

QString MensagemStatusManifesto(const QString& status, bool exclusao)
{
    return QStringLiteral("Manifesto Eletrônico de Documentos com Status \"%1\". Impossível %2 o Registro.")
        .arg(status, exclusao ? QStringLiteral("Excluir") : QStringLiteral("Alterar"));
}

// Digits and grouped text are filled even for a refused key, so the caller must look at recusa
// before using them. Model, series, number and CNPJ stay unset when the length or check digit
// fails, but are set when only the model is refused.
ChaveManifesto ExaminarChaveManifesto(const QString& texto, const QString& tipoDocumento)
{
    ChaveManifesto c;
    c.digitos = ExtrairDigitos(texto);
    c.formatada = ChaveAcessoDacte(c.digitos);
    if (c.digitos.size() != 44 || !ChaveAcessoValida(c.digitos)) {
        c.recusa = QStringLiteral("Chave de acesso inválida. Verifique...");
        return c;
    }
    const PartesChaveAcesso p = DividirChaveAcesso(c.digitos);
    c.modelo = p.modelo;
    c.serie = p.serie;
    c.numero = p.numero;
    c.cnpjEmitente = FormatarCnpj(p.cnpj);
    // The kind of the manifest decides which model is barred. With a tipoDocumento that is neither
    // constant, both 55 and 57 pass.
    if (c.modelo == QLatin1String("55") && tipoDocumento == DocumentoCte)
        c.recusa = QStringLiteral("Não é possível informar NFe em um Manifesto que já contenha um CTe. Verifique...");
    else if (c.modelo == QLatin1String("57") && tipoDocumento == DocumentoNfe)
        c.recusa = QStringLiteral("Não é possível informar CTe em um Manifesto que já contenha uma NFe. Verifique...");
    else if (c.modelo != QLatin1String("55") && c.modelo != QLatin1String("57"))
        c.recusa = QStringLiteral("Chave de acesso inválida. Verifique...");
    return c;
}

ValoresDocumento ValoresDocumentoManifesto(const DocumentoEncontrado& d, bool transporteProprio, int cidadeEmpresa,
                                           const QString& nomeCidadeEmpresa)
{
    ValoresDocumento v;
    switch (d.origem) {
    case OrigemDocumento::NaoEncontrado:
        // Leaves temCidade false, which tells a document not found from one found with value 0.
        return v;
    case OrigemDocumento::Nota:
        v.valor = d.total;
        v.pesoKg = d.pesoBruto;
        break;
    case OrigemDocumento::Conhecimento: {
        v.valor = d.total;
        // A quantity of 2.5 in TON becomes 2500 kg. With another unit the value still counts, but
        // the weight stays 0 and the warning names the CT-e.
        const QString unidade = d.unidade.trimmed().toUpper();
        if (unidade == QLatin1String("KG"))
            v.pesoKg = d.quantidade;
        else if (unidade == QLatin1String("TON"))
            v.pesoKg = d.quantidade * 1000;
        else
            v.aviso = QStringLiteral("A carga do Conhecimento de Transporte %1 não está em KG ou TON: o peso do "
                                     "documento não foi somado ao Manifesto. Verifique...")
                          .arg(d.numeroCte);
        break;
    }
    // An entry brings its value and city but no weight, and gives no warning.
    case OrigemDocumento::Entrada:
        v.valor = d.total;
        break;
    }
    v.temCidade = true;
    v.cidade = transporteProprio ? cidadeEmpresa : d.cidade;
    v.nomeCidade = transporteProprio ? nomeCidadeEmpresa : d.nomeCidade;
    return v;
}

// pesoKg is in kilograms whatever the unit: 12.5 TON plus 2500 gives 15. Four decimals keep a
// weight as small as 0.1 kg, which is 0.0001 TON.
TotaisManifesto AcrescentarDocumentosManifesto(const TotaisManifesto& atuais, double valor, double pesoKg,
                                               const QString& unidade)
{
    const double peso = unidade.trimmed().toUpper() == QLatin1String("TON") ? pesoKg / 1000 : pesoKg;
    return {os::roundHalfAway(atuais.valor + valor, 2), os::roundHalfAway(atuais.peso + peso, 4)};
}

bool ManifestoSemCiot(const QString& numeroCiot, const QString& tipoDocumento, const QList<QString>& ciotsDosCte)
{
    if (!numeroCiot.trimmed().isEmpty())
        return false;
    if (tipoDocumento != DocumentoCte)
        return true;
    // One CT-e with a blank CIOT is enough; an empty list gives false, so nothing is reported as
    // lacking.
    return std::any_of(ciotsDosCte.begin(), ciotsDosCte.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
}

QString ConferirTipoVeiculo(const QString& tipo, bool tracao)
{
    const QString esperado = tracao ? QStringLiteral("Tração") : QStringLiteral("Reboque");
    // Case is ignored but accents are not: "TRAÇÃO" fits, "Tracao" is refused.
    if (tipo.trimmed().compare(esperado, Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("O Veículo Selecionado é do Tipo %1. Verifique...").arg(tipo.trimmed());
}

// A blank field gives neither text nor refusal. With 11 or 14 digits the formatted text is
// returned even when the check digits are wrong, so formatado alone does not mean the number was
// accepted.
DocumentoResponsavel ConferirCnpjCpfResponsavel(const QString& texto)
{
    DocumentoResponsavel r;
    const QString d = ExtrairDigitos(texto);
    if (d.isEmpty()) {
        // Something was typed but it holds no digit, such as "abc".
        if (!texto.trimmed().isEmpty()) {
            r.recusa = QStringLiteral("C.P.F.  inválido.  Verifique...");
            r.esvaziar = true;
        }
        return r;
    }
    if (d.size() == 11) {
        r.formatado = FormatarCpf(d);
        if (!ValidarDigitoCpf(d))
            r.recusa = QStringLiteral("C.P.F.  inválido.  Verifique...");
    } else if (d.size() == 14) {
        r.formatado = FormatarCnpj(d);
        if (!ValidarDigitoCnpj(d))
            r.recusa = QStringLiteral("C.N.P.J.  inválido.  Verifique...");
    } else {
        r.formatado = texto;
        r.recusa = QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    }
    return r;
}

// An empty result means a blank field or a refused number; no message tells them apart. A CPF's 11
// digits are refused too.
QString ConferirCnpjPedagio(const QString& texto)
{
    const QString d = ExtrairDigitos(texto);
    if (d.isEmpty())
        return texto.trimmed();
    if (d.size() != 14 || !ValidarDigitoCnpj(d))
        return {};
    // With 14 digits already counted, a trimmed length of 14 means no separators were typed. Text
    // with its own punctuation is longer and stays as it is.
    return texto.trimmed().size() == 14 ? FormatarCnpj(d) : texto.trimmed();
}

} // namespace mdfe

namespace cce {

bool CartaAutorizada(const QString& status)
{
    const QString s = status.trimmed();
    return s == Autorizada || s == AutorizadoAnterior;
}

// Saving is barred only once the letter is authorised, while sending and deleting need exactly the
// pending status. A letter in another status can therefore be changed but not sent or deleted.
// Printing keeps its default of true.
PermissoesCarta PermissoesDaCarta(const QString& status)
{
    PermissoesCarta p;
    const bool pendente = status.trimmed() == Pendente;
    p.gravar = !CartaAutorizada(status);
    p.enviar = pendente;
    p.excluir = pendente;
    return p;
}

QString RecusaConhecimentoCarta(int numero, const QString& status)
{
    // The same text as cte::Autorizada, compared trimmed but case-sensitive.
    if (status.trimmed() == QLatin1String("CTE Autorizada"))
        return {};
    return QStringLiteral("Para gerar a Carta de Correção é necessário que a carta de correção se encontre Autorizada."
                          "\rO Conhecimento de Transporte %1 se encontra %2. \rVerifique a seleção.")
        .arg(numero)
        .arg(status.trimmed());
}

QString MensagemCartaEnviada(const QString& pastaXml, const QString& identificacaoXml)
{
    // Joined with + rather than arg, so a percent sign in the folder's path stays as it is. The
    // name is trimmed to leave no blank before "-cte.xml".
    return QStringLiteral("XML da Carta de Correção já foi gerado verifique o arquivo \r\r") + pastaXml
           + QStringLiteral("\\Logs\\") + identificacaoXml.trimmed() + QStringLiteral("-cte.xml \r");
}

} // namespace cce
