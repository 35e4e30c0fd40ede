/*
 * Decides whether the header of a purchase entry may be stored, and derives the amounts, messages
 * and screen layout that go with its kind. It keeps no changing state: the screen's values come in
 * as structs, and lookups, notices and questions go through callbacks. The save check runs the
 * nature, model, ICMS and access-key rules in a fixed order and stops at the first refusal, naming
 * the column to correct. The nature, model and ICMS rules answer with a message, empty when
 * accepted, while the key check shows its own notices and returns a bool. The withholding
 * functions need the gross and total of the previous call, which the caller keeps.
 */
#include "purchase_invoice/regras_nota_compra.h"

#include "invoice/chave_acesso.h"
#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"

#include <QRegularExpression>

// The order is part of the contract, because a radio position is an index into this list: 0 is
// Compra, 1 is Conhecimento Frete, 5 is Telefone.
QStringList nota_compra::Tipos()
{
    return {Compra, ConhecimentoFrete, Despesa, Servico, EnergiaEletrica, Telefone};
}

// ---- access key ---------------------------------------------------------

QString ChaveAcesso::Caracteres(const QString& texto)
{
    QString r;
    // Upper case comes first so that typed lower-case letters survive the filter. Explicit ASCII
    // ranges keep out accented letters and the digits of other scripts. Letters of a prefix
    // survive too: "NFe" before a 44-character key gives 47 characters, which the length tests
    // then reject.
    for (QChar c : texto.toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
    return r;
}

QString ChaveAcesso::Mascarada(const QString& texto)
{
    const QString c = Caracteres(texto);
    // The length is measured on the filtered text, but a text of another length goes back exactly
    // as received, punctuation included, so a half-typed key is not altered.
    if (c.size() != 44)
        return texto;
    QStringList grupos;
    // Eleven groups of four with ten blanks between them make 54 characters. Caracteres drops the
    // blanks again, so masking a masked key gives the same text.
    for (int i = 0; i < 44; i += 4)
        grupos << c.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

bool ChaveAcesso::Valida(const QString& texto)
{
    const QString c = Caracteres(texto);
    // The length test must come first, since at(43) needs 44 characters. The last one must be a
    // digit because it is compared by its digit value, even though letters are accepted elsewhere
    // in the key.
    if (c.size() != 44 || !c.at(43).isDigit())
        return false;
    return DigitoChaveAcesso(c.left(43)) == c.at(43).digitValue();
}

bool ChaveAcesso::NomeArquivoSeguro(const QString& identificacao)
{
    // The pattern looks at the raw text because Valida filters first: a path prefix such as "../"
    // before a good key would disappear there and the key would still pass. Lower-case letters are
    // refused here, although Valida would raise them.
    static const QRegularExpression forma(QStringLiteral("^[0-9A-Z]{4}( [0-9A-Z]{4}){10}$|^[0-9A-Z]{44}$"));
    return forma.match(identificacao).hasMatch() && Valida(identificacao);
}

// ---- nature, model -------------------------------------------------------

QString ValidarNaturezaEstado(const QString& natureza, const QString& nomeFornecedor, const QString& estadoFornecedor,
                              const QString& estadoEmpresa)
{
    // An empty nature or an unknown supplier state is accepted, as there is nothing to compare;
    // the save demands the nature beforehand. The first digit is tested before the state, so a
    // nature starting with 5 is refused even when the supplier has no state.
    const QString c = natureza.trimmed();
    if (c.isEmpty())
        return {};
    const QChar primeiro = c.at(0);
    if (primeiro != QLatin1Char('1') && primeiro != QLatin1Char('2') && primeiro != QLatin1Char('3'))
        return QStringLiteral("A Natureza de Operação  %1  Somente é Utilizada na Nota Fiscal de Saída. Verifique...")
            .arg(natureza);
    const QString u = estadoFornecedor.trimmed();
    if (u.isEmpty())
        return {};
    // States are compared as trimmed text, case included. With a company in SP and a supplier in
    // MG, "2102" passes and "1102" is refused; with both in SP it is the other way round.
    if (u != estadoEmpresa.trimmed()) {
        if (primeiro == QLatin1Char('2') || primeiro == QLatin1Char('3'))
            return {};
        // The three texts go in through a single arg call, which replaces the markers in one pass,
        // so a "%1" inside a supplier's name is not expanded again.
        return QStringLiteral("A Natureza de Operação  %1  somente é Utilizada para Fornecedores que Residem Dentro do "
                              "Estado de \"%2\".\r\rPara o Fornecedor  %3 Utilize a Natureza de Operação que Começa "
                              "com o Dígito \"2\" ou \"3\".")
            .arg(natureza, estadoEmpresa, nomeFornecedor);
    }
    if (primeiro == QLatin1Char('1'))
        return {};
    return QStringLiteral("A Natureza de Operação  %1  somente é Utilizada para Fornecedores que Residem Fora do "
                          "Estado de \"%2\".\r\rPara o Fornecedor  %3 Utilize a Natureza de Operação que Começa com o "
                          "Dígito \"1\".")
        .arg(natureza, estadoEmpresa, nomeFornecedor);
}

namespace {

// The first column is what modeloTransporte compares, the second what the refusal lists. A row
// added here is accepted for freight bills, shown in their message and at the same time barred
// from purchases, expenses and services.
const char* const ModelosTransporte[][2] = {
    {"07", "07 - NOTA FISCAL DE SERVICO DE TRANSPORTE"},
    {"08", "08 - CONHECIMENTO DE TRANSPORTE RODOVIARIO DE CARGAS"},
    {"8B", "8B - CONHECIMENTO DE TRANSPORTE DE CARGAS AVULSO"},
    {"09", "09 - CONHECIMENTO DE TRANSPORTE AQUAVIARIO DE CARGAS"},
    {"10", "10 - CONHECIMENTO AEREO"},
    {"11", "11 - CONHECIMENTO DE TRANSPORTE FERROVIARIO DE CARGAS"},
    {"26", "26 - CONHECIMENTO DE TRANSPORTE MULTIMODAL DE CARGAS"},
    {"27", "27 - NOTA FISCAL DE TRANSPORTE FERROVIARIO DE CARGA"},
    {"57", "57 - CONHECIMENTO DE TRANSPORTE ELETRONICO - CT-E"},
};

bool modeloTransporte(const QString& m)
{
    for (const auto& t : ModelosTransporte)
        if (m == QLatin1String(t[0]))
            return true;
    return false;
}

} // namespace

QString ValidarModeloDocumento(const QString& tipoNota, const QString& modelo, const QString& descricao)
{
    using namespace nota_compra;
    // The comparison uses the trimmed, upper-case model, so "8b" matches the row "8B".
    const QString m = modelo.trimmed().toUpper();
    const QString inicio = QStringLiteral("Modelo do Documento Fiscal Inválido.\r\n\r\n");
    // Telephone, electricity and freight each have a closed list of models: whatever is not on it
    // is refused, an empty model included.
    if (tipoNota == Telefone) {
        if (m == QLatin1String("21") || m == QLatin1String("22"))
            return {};
        return inicio + QStringLiteral("Para as Notas Fiscais de Telefone, Utilize um dos Modelos Abaixo:\r\n\r\n"
                                       "21 - NOTA FISCAL DE SERVICO DE COMUNICACAO\r\n"
                                       "22 - NOTA FISCAL DE SERVICO DE TELECOMUNICACAO");
    }
    if (tipoNota == EnergiaEletrica) {
        if (m == QLatin1String("06"))
            return {};
        return inicio + QStringLiteral("Para as Notas Fiscais de Energia Elétrica, utilize o Modelo "
                                       "\"06 - NOTA FISCAL/CONTA DE ENERGIA ELETRICA\"");
    }
    if (tipoNota == ConhecimentoFrete) {
        if (modeloTransporte(m))
            return {};
        QString r = inicio + QStringLiteral("Para as Notas Fiscais de Conhecimento de Frete, Utilize um dos Modelos Abaixo:\r\n");
        for (const auto& t : ModelosTransporte)
            r += QStringLiteral("\r\n") + QString::fromUtf8(t[1]);
        return r;
    }
    // The remaining kinds work the other way round: any model passes unless it is reserved for one
    // of the three kinds above. An empty model also passes here, which is why the save tests for
    // it first.
    QString uso;
    if (m == QLatin1String("21") || m == QLatin1String("22"))
        uso = QStringLiteral("Somente é Usando para as Notas Fiscais de Telefone. Verifique...");
    else if (m == QLatin1String("06"))
        uso = QStringLiteral("Somente é Usando para as Notas Fiscais de Energia Elétrica. Verifique...");
    else if (modeloTransporte(m))
        uso = QStringLiteral("Somente é Usando para as Notas Fiscais de Conhecimento de Frete. Verifique...");
    if (uso.isEmpty())
        return {};
    return inicio + QStringLiteral("O Modelo do Documento Fiscal \"%1 - %2\"\r").arg(modelo.trimmed(), descricao.trimmed())
           + uso;
}

// ---- access key against the header --------------------------------------

bool ValidarChaveAcesso(const CabecalhoChaveCompra& c, const std::function<void(const QString&)>& avisar,
                        const std::function<bool(const QString&)>& confirmar)
{
    const QString k = ChaveAcesso::Caracteres(c.identificacaoXml);
    // A key of another length fails without a notice, so a caller that wants to tell the user must
    // check the length beforehand, as the save does.
    if (k.size() != 44)
        return false;
    // Any model other than "55" is called a CTe in the messages; the model itself is compared with
    // the key further down.
    const QString doc = c.modelo.trimmed() == QLatin1String("55") ? QStringLiteral("NFe") : QStringLiteral("CTe");
    // Shows the notice and returns false, so a failed check can leave with a single return. An
    // empty reason drops the first bullet and leaves just the positions to look at.
    const auto recusa = [&](const QString& motivo, const QString& posicoes) {
        QString m = QStringLiteral("Chave da %1 Inválido. Verifique se:\r\n\n\n").arg(doc);
        if (!motivo.isEmpty())
            m += QStringLiteral("- %1;\r\n\n").arg(motivo);
        m += QStringLiteral("- Os Dígitos da Posição %1 da Chave de Acesso da %2 foram Digitados Corretamente.")
                 .arg(posicoes, doc);
        avisar(m);
        return false;
    };
    // The key is read from left to right against the header. The messages count positions from 1
    // while mid counts from 0, so mid(2, 2) is positions 03 to 04.
    if (k.left(2) != c.codigoEstadoFornecedor.trimmed())
        return recusa(QStringLiteral("O Estado no Cadastro do Fornecedor está Cadastrado Corretamente"),
                      QStringLiteral("01 à 02"));
    // An invalid issue date is refused here, so the month test below can rely on a valid one. An
    // issue in March 2024 needs "24" and then "03" in the key.
    if (!c.emissao.isValid() || k.mid(2, 2) != c.emissao.toString(QStringLiteral("yy")))
        return recusa(QStringLiteral("O Ano da Data da Emissão da Nota Fiscal foi Digitado Corretamente"),
                      QStringLiteral("03 à 04"));
    if (k.mid(4, 2) != c.emissao.toString(QStringLiteral("MM")))
        return recusa(QStringLiteral("O Mês da Data da Emissão da Nota Fiscal foi Digitado Corretamente"),
                      QStringLiteral("05 à 06"));
    // The supplier's CNPJ (digits and, for the alphanumeric one, letters).
    if (k.mid(6, 14) != CompletarZerosEsquerda(ChaveAcesso::Caracteres(c.cnpjCpfFornecedor), 14)
        && !confirmar(QStringLiteral("O CNPJ da chave de acesso é diferente do CNPJ do emitende, verifique se:\r\n"
                                     "- O CNPJ/CPF do emitente foi digitado corretamente;\r\n"
                                     "- Os dígitos das posiçãos de 07 à 20 da chave de acesso foram digitados "
                                     "corretamente;\r\n"
                                     "- Este documento foi emitido pela SEFAZ (nota avulsa). \r\n\r\n"
                                     "Deseja continuar assim mesmo?")))
        return false;
    // Answering yes to the CNPJ question waives that difference alone; model, series, number and
    // check digit are still tested. Answering no returns false without calling avisar, which lets
    // the caller tell a declined question from a refusal.
    if (k.mid(20, 2) != c.modelo.trimmed())
        return recusa({}, QStringLiteral("21 à 22"));
    if (k.mid(22, 3) != CompletarZerosEsquerda(c.serie.trimmed(), 3))
        return recusa(QStringLiteral("A Série da Nota Fiscal foi Digitado Corretamente"), QStringLiteral("23 à 25"));
    // Nine digits fit in an int, and leading zeros vanish in the conversion: "000001234" equals
    // note 1234. The ok flag matters because a failed conversion yields 0, which would otherwise
    // match a header whose number is still 0.
    bool ok = false;
    if (k.mid(25, 9).toInt(&ok) != c.nota || !ok)
        return recusa(QStringLiteral("O Número da Nota Fiscal foi Digitado Corretamente"), QStringLiteral("26 à 34"));
    // The check digit comes last, so a mismatch with the header is reported with its own positions
    // first. What is left, positions 35 to 44, has no counterpart in the header and is covered by
    // the check digit alone.
    if (!ChaveAcesso::Valida(k))
        return recusa({}, QStringLiteral("35 à 44"));
    return true;
}

// ---- ICMS of freight and utility bills -----------------------------------

QString ValidarIcmsNotaCompra(const QString& natureza, bool naturezaDaCredito, const QString& tributoIcms,
                              double aliquota, double base, double valor, double total, bool cst10ComIcms)
{
    // The first character is skipped and the next two are the situation: "020" gives "20". A
    // shorter text gives a shorter situation that matches none of the lists.
    const QString cst = tributoIcms.mid(1, 2);
    const bool tributada = cst == QLatin1String("00") || cst == QLatin1String("10") || cst == QLatin1String("20")
                           || cst == QLatin1String("70");
    // Without credit just the taxed situations are refused; the rate, base and value are not
    // looked at.
    if (!naturezaDaCredito) {
        if (!tributada)
            return {};
        return QStringLiteral("A Natureza de Operação  %1  Não dá Direito a Crédito de ICMS.\rImpossível Utilizar o "
                              "Tributo do ICMS  %2")
            .arg(natureza, tributoIcms);
    }
    const QString invalido = QStringLiteral("Tributo do ICMS Inválido. Verifique...");
    // This exception has to come before the test of the amounts, which would refuse a "10" whose
    // rate, base or value is zero.
    if (cst == QLatin1String("10") && !cst10ComIcms)
        return {};
    if (tributada) {
        if (!(aliquota > 0 && base > 0 && valor > 0))
            return invalido;
        // Situations 20 and 70 carry a reduced base, so the base must be below the total after
        // both are rounded to cents. Against a total of 1000.00, a base of 900.00 passes, while
        // 999.996 rounds to 1000.00 and is refused.
        if ((cst == QLatin1String("20") || cst == QLatin1String("70"))
            && !(os::roundHalfAway(base, 2) < os::roundHalfAway(total, 2)))
            return invalido;
        return {};
    }
    // These situations must come without ICMS, so a single positive amount is enough to refuse.
    // Situations in neither list, such as "90", pass with any amounts.
    static const QStringList isentas = {"30", "40", "41", "50", "51", "60"};
    if (isentas.contains(cst) && (aliquota > 0 || base > 0 || valor > 0))
        return invalido;
    return {};
}

// ---- the save -------------------------------------------------------------

std::optional<RecusaNotaCompra> ConferirGravacaoNotaCompra(const CabecalhoNotaCompra& c,
                                                           const ParametrosNotaCompra& p,
                                                           const ConsultasNotaCompra& q)
{
    using namespace nota_compra;
    // Shows the message and builds the refusal together. Branches whose message was already shown,
    // or whose question was declined, build RecusaNotaCompra directly so that the user is not told
    // twice.
    const auto recusar = [&](const QString& campo, const QString& mensagem) -> std::optional<RecusaNotaCompra> {
        if (!mensagem.isEmpty())
            q.avisar(mensagem);
        return RecusaNotaCompra{campo, mensagem};
    };
    const auto texto = [&](const QString& valor, const QString& rotulo, const QString& campo) {
        return valor.trimmed().isEmpty() ? recusar(campo, MensagemCampoObrigatorio(rotulo))
                                         : std::optional<RecusaNotaCompra>();
    };
    const auto valor = [&](double v, const QString& rotulo, const QString& campo) {
        return v == 0.0 ? recusar(campo, MensagemCampoObrigatorio(rotulo)) : std::optional<RecusaNotaCompra>();
    };
// Returns from the nearest enclosing function or lambda when the step refused. Inside conta, icms
// or chave it leaves just that lambda, so their calls below must be wrapped as well, or the
// refusal would be lost and the save would go on.
#define KELMARIS_PASSO(x)                                                                                             \
    if (auto r = (x))                                                                                                 \
        return r;

    // Comes before the field checks, since a posted entry may not be changed however complete it
    // is. The user sees the full sentence, while the result carries the short text and the lancada
    // flag.
    if (c.status == Lancada) {
        q.avisar(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(c.status));
        return RecusaNotaCompra{QStringLiteral("NUMERO"), QStringLiteral("Lançada"), true};
    }
    KELMARIS_PASSO(texto(c.natureza, QStringLiteral("Natureza de Operação"), QStringLiteral("NATUREZA")));
    KELMARIS_PASSO(texto(c.modelo, QStringLiteral("Modelo do Documento Fiscal"),
                         QStringLiteral("MODELO_DOCUMENTO_FISCAL")));
    // Runs after the blank test because ValidarModeloDocumento accepts an empty model for
    // purchases, expenses and services.
    const QString modelo = ValidarModeloDocumento(c.tipoNota, c.modelo, c.descricaoModelo);
    if (!modelo.isEmpty())
        return recusar(QStringLiteral("MODELO_DOCUMENTO_FISCAL"), modelo);
    KELMARIS_PASSO(valor(c.nota, QStringLiteral("Número da Nota Fiscal"), QStringLiteral("NOTA")));
    KELMARIS_PASSO(texto(c.serie, QStringLiteral("Série da Nota Fiscal"), QStringLiteral("SERIE")));
    // The text must be a real date in this exact format: "31/02/2024" or a two-digit year gives an
    // invalid QDate and is refused like an empty field.
    const auto data = [](const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); };
    if (!data(c.textoEmissao).isValid())
        return recusar(QStringLiteral("EMISSAO"), QStringLiteral("Data de Emissão não Informada ou Inválida. Verifique..."));
    if (!data(c.textoRecebimento).isValid())
        return recusar(QStringLiteral("RECEBIMENTO"),
                       QStringLiteral("Data da Entrada não Informada ou Inválida. Verifique..."));
    // 0 is a situation of its own (the regular document): only an empty field is missing.
    if (p.geraSpedFiscal && p.utilizaSituacaoTitulo && !c.situacaoDocumento)
        return recusar(QStringLiteral("SITUACAO_DOCUMENTO_FISCAL"), MensagemCampoObrigatorio(QStringLiteral("Siuação do Documento Fiscal")));
    KELMARIS_PASSO(valor(c.fornecedor, QStringLiteral("Fornecedor da Nota Fiscal"), QStringLiteral("CNPJ_CPF_FORNECEDOR")));
    const QString natureza = ValidarNaturezaEstado(c.natureza, c.nomeFornecedor, c.estadoFornecedor, p.estado);
    if (!natureza.isEmpty())
        return recusar(QStringLiteral("NATUREZA"), natureza);
    if (p.geraSpedFiscal) {
        // When the lookup finds no supplier, these registration checks are skipped rather than
        // refused.
        if (const auto f = q.fornecedor(c.cnpjCpfFornecedor)) {
            const QString inicio = QStringLiteral("O Fornecedor  ") + f->nome;
            const QString f3 = QStringLiteral("\rPressione a Tecla F3 p/ Alterar os Dados do Fornecedor");
            const QString campo = QStringLiteral("CNPJ_CPF_FORNECEDOR");
            if (f->ieRg.trimmed().isEmpty())
                return recusar(campo, inicio + QStringLiteral("  Não Possui a IE/RG Cadastrado.") + f3);
            // A document with 14 digits has its state registration validated for the supplier's
            // state; for an 11-digit CPF it is enough that the IE/RG is filled in.
            if (ExtrairDigitos(f->cnpjCpf).size() == 14 && !q.inscricaoValida(f->estado, ExtrairAlfanumericos(f->ieRg)))
                return recusar(campo, QStringLiteral("Inscrição Estadual do Fornecedor  %1  Inválido.").arg(f->nome) + f3);
            if (f->endereco.trimmed().isEmpty())
                return recusar(campo, inicio + QStringLiteral("  Não Possui o Endereço Cadastrado.") + f3);
            if (f->numeroEndereco.trimmed().isEmpty())
                return recusar(campo, inicio + QStringLiteral("  Não Possui o Nº do Endereço Cadastrado.") + f3);
            if (f->bairro.trimmed().isEmpty())
                return recusar(campo, inicio + QStringLiteral("  Não Possui o Bairro Cadastrado.") + f3);
        }
    }

    const auto conta = [&]() -> std::optional<RecusaNotaCompra> {
        KELMARIS_PASSO(texto(c.planoContas, QStringLiteral("Plano de Contas"), QStringLiteral("PLANO_CONTAS")));
        // An account that is not on file leaves the type empty, so it is refused by the same test
        // as one of another type, with blank description and type in the message.
        const auto pc = q.planoContas(c.planoContas);
        const QString tipo = pc ? pc->second : QString();
        if (tipo != QStringLiteral("Analítico"))
            return recusar(QStringLiteral("PLANO_CONTAS"),
                           MensagemContaNaoAnalitica(c.planoContas, pc ? pc->first : QString(), tipo));
        return std::nullopt;
    };
    const auto centro = [&]() -> std::optional<RecusaNotaCompra> {
        if (p.usaCentroCustoFinanceiro)
            return valor(c.centroCusto, QStringLiteral("Centro de Custo"), QStringLiteral("CENTRO_CUSTO"));
        return std::nullopt;
    };
    const auto icms = [&]() -> std::optional<RecusaNotaCompra> {
        KELMARIS_PASSO(texto(c.tributoIcms, QStringLiteral("Tributo do ICMS"), QStringLiteral("TRIBUTO_ICMS")));
        // The last parameter keeps its default, so situation "10" must have rate, base and value
        // here, unlike in the check of an item.
        const QString m = ValidarIcmsNotaCompra(c.natureza, q.naturezaDaCredito(c.natureza), c.tributoIcms,
                                                c.aliquotaIcms, c.baseIcms, c.valorIcms, c.total);
        return m.isEmpty() ? std::nullopt : recusar(QStringLiteral("TRIBUTO_ICMS"), m);
    };
    // The key of an NF-e ("55") or CT-e ("57").
    const auto chave = [&](const QString& modeloChave, const QString& doc, const QString& rotulo) -> std::optional<RecusaNotaCompra> {
        // The filtered key is used for the presence and length tests, so a field holding just
        // blanks or punctuation counts as empty.
        const QString k = ChaveAcesso::Caracteres(c.identificacaoXml);
        // With any other model a filled key is refused and an empty one passes, so the tests below
        // apply just to the electronic document of this kind.
        if (c.modelo.trimmed() != modeloChave) {
            if (!k.isEmpty())
                return recusar(QStringLiteral("PLANO_CONTAS"),
                               QStringLiteral("O Modelo do Documento Fiscal não Permite Informar a Chave da %1. Verifique...")
                                   .arg(doc));
            return std::nullopt;
        }
        // The key is mandatory when the company keeps the fiscal books. Otherwise it may stay
        // empty, but once typed it goes through the same checks.
        if (p.geraSpedFiscal)
            KELMARIS_PASSO(texto(k, rotulo, QStringLiteral("IDENTIFICACAO_XML")));
        // ValidarChaveAcesso says nothing about a wrong length, so it is reported here before the
        // call.
        if (!k.isEmpty() && k.size() != 44)
            return recusar(QStringLiteral("IDENTIFICACAO_XML"),
                           QStringLiteral("A Chave da %1 é Composto por 44 Dígitos. Verifique...").arg(doc));
        if (!k.isEmpty()) {
            QString aviso;
            const CabecalhoChaveCompra cc{c.identificacaoXml, c.codigoEstadoFornecedor, data(c.textoEmissao),
                                          c.cnpjCpfFornecedor, c.modelo, c.serie, c.nota};
            // The wrapper shows the notice and also keeps its text for the result. If the user
            // declines the CNPJ question, aviso stays empty, which is how RecusaNotaCompra marks a
            // declined question.
            if (!ValidarChaveAcesso(cc, [&](const QString& m) { aviso = m; q.avisar(m); }, q.confirmar))
                return RecusaNotaCompra{QStringLiteral("IDENTIFICACAO_XML"), aviso};
        }
        return std::nullopt;
    };

    if (c.tipoNota == Compra || c.tipoNota == Despesa) {
        // Situations 6 and 7 may have zero totals, so neither question is asked. An empty
        // situation compares unequal to both and is treated as an ordinary document.
        const bool complementar = c.situacaoDocumento == 6 || c.situacaoDocumento == 7;
        if (!complementar) {
            if (c.tipoNota == Compra && c.totalProduto == 0.0
                && !q.confirmar(QStringLiteral("O total dos produtos está zerado. Tem certeza que deseja continuar?")))
                return RecusaNotaCompra{QStringLiteral("TOTAL_PRODUTO"), {}};
            // Asked for expenses too, while the goods' total is asked for purchases alone. A
            // purchase with both at zero gets two questions, and a "no" to either stops the save
            // with an empty message.
            if (c.total == 0.0
                && !q.confirmar(QStringLiteral("O total da nota fiscal está zerado. Tem certeza que deseja continuar?")))
                return RecusaNotaCompra{QStringLiteral("TOTAL"), {}};
        }
        // Tests whether a value is present, not whether it is zero: freight mode 0 is a valid
        // choice.
        if (p.geraSpedFiscal && c.modelo.trimmed() == QLatin1String("55") && !c.modalidadeFrete)
            return recusar(QStringLiteral("MODALIDADE_FRETE"), MensagemCampoObrigatorio(QStringLiteral("Modalidade do Frete")));
        KELMARIS_PASSO(conta());
        KELMARIS_PASSO(centro());
        KELMARIS_PASSO(chave(QStringLiteral("55"), QStringLiteral("NFe"), QStringLiteral("Chave de Acesso da NFe do Fornecedor")));
    } else if (c.tipoNota == ConhecimentoFrete) {
        // icms() would also demand the situation, but testing it here puts its message before that
        // of a missing freight value. The value must be known before icms(), which compares a
        // reduced base with the total.
        KELMARIS_PASSO(texto(c.tributoIcms, QStringLiteral("Tributo do ICMS"), QStringLiteral("TRIBUTO_ICMS")));
        KELMARIS_PASSO(valor(c.total, QStringLiteral("Valor do Frete"), QStringLiteral("TOTAL")));
        KELMARIS_PASSO(icms());
        KELMARIS_PASSO(conta());
        KELMARIS_PASSO(centro());
        KELMARIS_PASSO(chave(QStringLiteral("57"), QStringLiteral("CTe"), QStringLiteral("Chave de Acesso da CTe da Transportadora")));
    } else if (c.tipoNota == Servico) {
        KELMARIS_PASSO(conta());
        KELMARIS_PASSO(texto(c.descricaoServico, QStringLiteral("Descrição do Serviço"), QStringLiteral("DESCRICAO_SERVICO")));
        KELMARIS_PASSO(centro());
    } else if (c.tipoNota == EnergiaEletrica || c.tipoNota == Telefone) {
        KELMARIS_PASSO(icms());
        KELMARIS_PASSO(conta());
        KELMARIS_PASSO(centro());
    }
#undef KELMARIS_PASSO
    // Reaching this point means that no check refused. A kind outside the branches above gets just
    // the common checks.
    return std::nullopt;
}

// ---- withholding, dates, pending list --------------------------------------

RetencaoServico AplicarRetencaoServico(const QString& tipoNota, double valorIrrf, double totalDigitado,
                                       const RetencaoServico& anterior)
{
    // Outside a service, or without withholding, gross and total are both the typed amount. With
    // 15.00 withheld, typing 1000.00 gives gross 1000.00 and total 985.00. Leaving the field again
    // with 985.00 and that previous pair keeps the gross at 1000.00; without the comparison the
    // total would drop to 970.00.
    const double digitado = os::roundHalfAway(totalDigitado, 2);
    if (tipoNota != nota_compra::Servico || !(valorIrrf > 0))
        return {digitado, digitado};
    // The net total shown again (the field left untouched): the gross stays.
    const double bruto = anterior.bruto > 0 && digitado == os::roundHalfAway(anterior.total, 2) ? anterior.bruto : digitado;
    return {bruto, os::roundHalfAway(bruto - valorIrrf, 2)};
}

// The kind is not tested here, so the caller must use it for services. From gross 1000.00 and
// total 985.00, a withholding raised to 20.00 gives 980.00, and one cleared to 0 brings the total
// back to 1000.00. If the user has since typed 500.00, that becomes the gross and the total is
// 480.00.
RetencaoServico AlterarRetencaoServico(double valorIrrf, double totalAtual, const RetencaoServico& anterior)
{
    const double atual = os::roundHalfAway(totalAtual, 2);
    const bool liquido = anterior.bruto > 0 && atual == os::roundHalfAway(anterior.total, 2);
    const double bruto = liquido ? anterior.bruto : atual;
    // With no positive gross or no withholding nothing is subtracted, so the total equals the
    // gross.
    if (!(bruto > 0) || !(valorIrrf > 0))
        return {bruto, bruto};
    return {bruto, os::roundHalfAway(bruto - valorIrrf, 2)};
}

ConferenciaData ConferirEmissaoNotaCompra(const QDate& emissao, const QDate& hoje)
{
    // Counts the days from issue to today, negative for a future date. An invalid date counts as 0
    // and passes without a word, as the save refuses it. Exactly 30 days pass; the question starts
    // at 31.
    const qint64 dias = emissao.isValid() ? emissao.daysTo(hoje) : 0;
    if (dias < 0)
        return {QStringLiteral("A Data da Emissão da Nota Fiscal não pode ser Maior que a Data Atual do Lançamento. "
                               "Verifique..."),
                {}};
    if (dias > 30)
        return {{},
                QStringLiteral("A Data da Emissão da Nota Fiscal é Maior que 30 dias da Data Atual do Lançamento.\r\n"
                               "\r\nDeseja continuar mesmo assim?")};
    return {};
}

ConferenciaData ConferirRecebimentoNotaCompra(const QDate& recebimento, const QDate& emissao, const QDate& hoje)
{
    // An invalid entry date is left to the save. An entry on the day of issue or today is
    // accepted, and the comparison with the issue date is skipped when that date is invalid.
    if (!recebimento.isValid())
        return {};
    if (emissao.isValid() && emissao.daysTo(recebimento) < 0)
        return {QStringLiteral("A Data da Entrada da Nota Fiscal não pode ser Menor que a Data da Emissão. Verifique..."),
                {}};
    if (recebimento > hoje)
        return {QStringLiteral("A Data da Entrada da Nota Fiscal não pode ser Maior que a Data do Lançamento. "
                               "Verifique..."),
                {}};
    return {};
}

QString MensagemNotasPendentes(const QList<int>& numeros)
{
    if (numeros.isEmpty())
        return {};
    // Sorts a copy, since the caller's list is const, and sorts numbers rather than texts, so 9
    // comes before 10.
    QList<int> ordenados = numeros;
    std::sort(ordenados.begin(), ordenados.end());
    QStringList textos;
    for (int n : ordenados)
        textos << QString::number(n);
    return QStringLiteral("O Sistema Detectou que Existem %1 Notas Fiscais com o Status \"Pendente\".\r\r"
                          "Número Lançamentos..: \r\r%2")
        .arg(ordenados.size())
        .arg(textos.join(QStringLiteral(", ")));
}

LayoutTipoNotaCompra LayoutDoTipoNotaCompra(const QString& tipoNota, const QString& tipoNotaTransportada,
                                            const ParametrosLayoutNotaCompra& p)
{
    using namespace nota_compra;
    // Starts from the defaults of the struct, and each branch changes just what differs for its
    // kind. An unknown kind keeps the defaults plus the fiscal-book switches.
    LayoutTipoNotaCompra l;
    // The fiscal books' fields, for every kind unless it drops them below.
    l.situacaoDocumento = l.indicadorPagamento = p.geraSpedFiscal;
    l.modalidadeFreteObrigatoria = p.geraSpedFiscal;
    if (tipoNota == Compra) {
        l.entradaOperacional = !p.faturamentoOperacionalNota;
    } else if (tipoNota == ConhecimentoFrete) {
        l.rotuloNumero = QStringLiteral("Nº Conhec.");
        l.grupoImposto = l.grupoTransportadora = false;
        l.abaItens = false;
        l.grupoFrete = true;
        l.modeloNovo = QStringLiteral("08");
        l.modalidadeFreteConhecimento = p.geraSpedFiscal;
        // The transported invoice's kind picks one of the two groups; any other text, such as an
        // empty one, shows neither.
        l.grupoVendaTransportada = tipoNotaTransportada == QLatin1String("Venda");
        l.grupoCompraTransportada = tipoNotaTransportada == Compra;
    } else if (tipoNota == Despesa) {
        // Hides boxes inside their rows while the rows stay visible: grupoTransportadora remains
        // true and just the carrier's box goes. The items tab also stays.
        l.caixaTotalProduto = l.caixaDespesa = false;
        l.caixaTransportadora = false;
        l.abaReferenciadas = false;
    } else if (tipoNota == Servico) {
        // No goods: of the totals only the withholding, PIS and COFINS in
        // place of the ICMS, no carrier, no payment indicator.
        l.grupoImposto = false;
        l.caixaIrrf = true;
        l.impostosIcms = false;
        l.impostosPisCofins = true;
        l.grupoTransportadora = false;
        l.situacaoDocumento = l.indicadorPagamento = false;
        l.descricaoServico = true;
        l.abaItens = l.abaReferenciadas = false;
    } else if (tipoNota == EnergiaEletrica || tipoNota == Telefone) {
        l.grupoImposto = l.grupoTransportadora = false;
        l.abaItens = l.abaReferenciadas = false;
        l.grupoEnergia = tipoNota == EnergiaEletrica;
        l.grupoTelefone = tipoNota == Telefone;
        // The suggested model must be one that ValidarModeloDocumento accepts for the kind, or a
        // new document would be refused at the save; "08" for freight follows the same rule.
        l.modeloNovo = tipoNota == EnergiaEletrica ? QStringLiteral("06") : QStringLiteral("22");
    }
    return l;
}

QString RotuloChaveAcesso(const QString& modelo)
{
    // Trims the model as the save does, so the caption and the key check agree on a padded "55" or
    // "57".
    const QString m = modelo.trimmed();
    if (m == QLatin1String("55"))
        return QStringLiteral("Chave de Acesso da NFe");
    if (m == QLatin1String("57"))
        return QStringLiteral("Chave de Acesso da CTe");
    return {};
}

QString MensagemContaNaoAnalitica(const QString& codigo, const QString& descricao, const QString& tipo)
{
    // One arg call fills the three markers together, so a "%3" inside an account's description is
    // shown as it is. For an account that is not on file the caller passes empty texts.
    return QStringLiteral("O Plano de Contas %1 %2 é do Tipo %3\rSomente é permitido lançar Plano de Contas do Tipo "
                          "Analítico. Verifique...")
        .arg(codigo, descricao, tipo);
}
