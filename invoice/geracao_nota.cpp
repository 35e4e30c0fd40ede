/*
 * Decides whether an invoice may go on to XML generation, and where to send the user if not.
 * LerDadosGeracao gathers the header, system parameters, items, references and account into one
 * DadosGeracao. ValidaGeracaoXml then runs an ordered list of checks on that value without
 * touching the database, and stops at the first failure, returning its message, tab and field. No
 * result means that nothing stands in the way.
 */
#include "invoice/geracao_nota.h"

#include "platform/db/query.h"
#include "services/mensagens.h"
#include "services/parsis.h"

#include <QDate>

#include <vector>

namespace geracao_nota {

namespace {

// The blanks around the tab names belong to the values, which reach the caller unchanged in
// FalhaGeracao.
const QString AbaTransportadora = QStringLiteral(" Transportadora ");
const QString AbaReferenciada = QStringLiteral(" Nota Fiscal Referenciada ");
const QString AbaProdutos = QStringLiteral(" Produtos ");
const QString AbaFinanceiro = QStringLiteral(" Financeiro ");

// A column that is absent from the map or null reads as an empty text, so the checks need no
// separate test for it.
QString colunaGeracao(const DadosGeracao& d, const char* c)
{
    return d.nota.value(QLatin1String(c)).toString();
}

bool vazioGeracao(const DadosGeracao& d, const char* c)
{
    return colunaGeracao(d, c).trimmed().isEmpty();
}

// One check: when `falha` holds, the user is told `mensagem` (or, for a
// question, asked it and sent to the field on "&Sim").
struct VerificacaoGeracao {
    // True means that the check fails. The predicates read nothing but the data passed in.
    std::function<bool(const DadosGeracao&)> falha;
    // Called only after falha has returned true for the same data, so it may rely on what falha
    // tested, such as d.plano being set.
    std::function<QString(const DadosGeracao&)> mensagem;
    // Left empty when the check names no tab, as for VOLUME.
    QString aba;
    QString campo;
    bool pergunta = false;
};

// Wraps a fixed text in the signature that mensagem needs, ignoring the data. The lambda holds its
// own copy of the text.
std::function<QString(const DadosGeracao&)> textoGeracao(const QString& t)
{
    return [t](const DadosGeracao&) { return t; };
}

std::function<QString(const DadosGeracao&)> obrigatorioGeracao(const char* rotulo)
{
    return textoGeracao(MensagemCampoObrigatorio(QString::fromUtf8(rotulo)));
}

const QString SemReferenciada =
    QStringLiteral("A Nota Fiscal deverá ter uma Nota Fiscal Referenciada. Verifique...");

// The comparison is exact, without trimming, unlike that of the model below.
bool complementarGeracao(const DadosGeracao& d)
{
    return colunaGeracao(d, "FINALIDADE_EMISSAO_NFE") == QLatin1String("Complementar");
}

QString modeloGeracao(const DadosGeracao& d)
{
    return colunaGeracao(d, "MODELO_NOTA_REFERENCIADA").trimmed();
}

bool entradaGeracao(const DadosGeracao& d)
{
    return colunaGeracao(d, "NOTA_ENTRADA") == QLatin1String("2");
}

// Reads d.plano without testing it, so it may serve only messages whose predicate has already
// found the account set.
QString inicioContaGeracao(const DadosGeracao& d)
{
    return QStringLiteral("O Plano de Contas ") + d.plano->cadastro + QStringLiteral(" ") + d.plano->descricao +
           QStringLiteral(" é do Tipo ");
}

// The order is part of the behaviour, since the first failure wins: required fields come before
// the checks on their content, and questions come last, once nothing blocking is left. The list is
// built on the first call and reused. Each entry gives the predicate, message, tab, field and, for
// a question, true.
const std::vector<VerificacaoGeracao>& verificacoesGeracao()
{
    static const std::vector<VerificacaoGeracao> lista{
        // Electronic path only.
        {[](const DadosGeracao& d) {
             // The date is the text in dataEntradaScan, not a header column. It must be a real
             // date in the full format, so both an empty text and "31/02/2024" fail.
             return d.caminhoEletronico && colunaGeracao(d, "FORMA_EMISSAO_NFE") == QLatin1String("SCAN") &&
                    !QDate::fromString(d.dataEntradaScan.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid();
         },
         textoGeracao(QStringLiteral("Data de Entrada em Contigência não Informada ou Inválida. Verifique...")), {},
         "DATA_ENTRADA_NFE_SCAN"},
        {[](const DadosGeracao& d) {
             return d.caminhoEletronico && colunaGeracao(d, "FORMA_EMISSAO_NFE") == QLatin1String("SCAN") &&
                    vazioGeracao(d, "JUSTIFICATIVA_NFE_SCAN");
         },
         obrigatorioGeracao("Justificativa de Entrada em Contigência da Nota Fiscal"), {}, "JUSTIFICATIVA_NFE_SCAN"},
        {[](const DadosGeracao& d) {
             // The state is demanded only along with a plate; an invoice without a plate passes.
             return d.caminhoEletronico && !vazioGeracao(d, "PLACA") && vazioGeracao(d, "UF_PLACA");
         },
         obrigatorioGeracao("Estado da Placa"), AbaTransportadora, "UF_PLACA"},
        {[](const DadosGeracao& d) {
             return d.caminhoEletronico && !vazioGeracao(d, "PLACA_REBOQUE") && vazioGeracao(d, "UF_PLACA_REBOQUE");
         },
         obrigatorioGeracao("Estado da Placa do Reboque"), AbaTransportadora, "UF_PLACA_REBOQUE"},
        // Freight and carrier.
        {[](const DadosGeracao& d) { return vazioGeracao(d, "MODALIDADE_FRETE"); },
         obrigatorioGeracao("Modalidade do Frete"), AbaTransportadora, "MODALIDADE_FRETE"},
        {[](const DadosGeracao& d) {
             // Modality 9 needs no carrier. A blank modality would also satisfy this comparison,
             // but the check above has already stopped it.
             return colunaGeracao(d, "MODALIDADE_FRETE").trimmed() != QLatin1String("9") &&
                    vazioGeracao(d, "TRANSPORTADORA");
         },
         obrigatorioGeracao("Transportadora da Nota Fiscal"), AbaTransportadora, "TRANSPORTADORA"},
        {[](const DadosGeracao& d) {
             // All four conditions must hold. With modality 0 and the parameter on, a customer of
             // the company's own state needs a plate, while an interstate one does not.
             return colunaGeracao(d, "MODALIDADE_FRETE").trimmed() != QLatin1String("9") && d.obrigaPlaca &&
                    !d.clienteInterestadual && vazioGeracao(d, "PLACA");
         },
         textoGeracao(QStringLiteral("Impossível gerar o arquivo XML. Campo PLACA não foi informado. Verifique...")),
         AbaTransportadora, "PLACA"},
        // Referenced documents.
        {[](const DadosGeracao& d) {
             // Outside a complementary invoice the model may stay blank, unless the operation of
             // some item calls for a referenced document.
             return !complementarGeracao(d) && modeloGeracao(d).isEmpty() && d.itemUsaReferenciada;
         },
         obrigatorioGeracao("Modelo da Nota Referenciada"), AbaReferenciada, "MODELO_NOTA_REFERENCIADA"},
        {[](const DadosGeracao& d) {
             // A blank model is passed over here, because the check above has decided whether it
             // is allowed.
             static const QStringList modelos{"01", "04", "2D", "55", "57"};
             return !complementarGeracao(d) && !modeloGeracao(d).isEmpty() && !modelos.contains(modeloGeracao(d));
         },
         textoGeracao(QStringLiteral("Modelo da Nota Referenciada Inválido. Somente é Possível Utilizar os Modelos "
                                     "01, 04, 2D, 55 e 57. Verifique...")),
         AbaReferenciada, "MODELO_NOTA_REFERENCIADA"},
        {[](const DadosGeracao& d) { return complementarGeracao(d) && modeloGeracao(d).isEmpty(); },
         obrigatorioGeracao("Modelo da Nota Referenciada"), AbaReferenciada, "MODELO_NOTA_REFERENCIADA"},
        {[](const DadosGeracao& d) {
             // Stricter than for other invoices: "01" is accepted there but refused here. A blank
             // model was already caught by the previous check, with its own message.
             return complementarGeracao(d) && modeloGeracao(d) != QLatin1String("55");
         },
         textoGeracao(QStringLiteral("Modelo da Nota Referenciada Inválido. Somente é Possível Utilizar o Modelo "
                                     "\"55\"")),
         AbaReferenciada, "MODELO_NOTA_REFERENCIADA"},
        {[](const DadosGeracao& d) {
             // Any one of the three reasons demands a referenced row. A model of "55" with no row
             // fails even if no item needs it; a blank model on an ordinary invoice with no such
             // item passes.
             const bool exige = complementarGeracao(d) || !modeloGeracao(d).isEmpty() || d.itemUsaReferenciada;
             return exige && d.referenciadas == 0;
         },
         textoGeracao(SemReferenciada), AbaReferenciada, "MODELO_NOTA_REFERENCIADA"},
        // Items and financial fields.
        {[](const DadosGeracao& d) { return d.itens == 0; },
         textoGeracao(QStringLiteral("Nenhum item informado na nota fiscal.")), AbaProdutos, "IT_NOTA"},
        {[](const DadosGeracao& d) { return vazioGeracao(d, "INDICADOR_FORMA_PAGAMENTO"); },
         obrigatorioGeracao("Indicador da Forma de Pagamento"), AbaFinanceiro, "INDICADOR_FORMA_PAGAMENTO"},
        {[](const DadosGeracao& d) { return d.usaCentroCusto && vazioGeracao(d, "CENTRO_CUSTO"); },
         obrigatorioGeracao("Centro de Custo"), AbaFinanceiro, "CENTRO_CUSTO"},
        {[](const DadosGeracao& d) { return vazioGeracao(d, "PLANO_CONTAS"); }, obrigatorioGeracao("Plano de Contas"),
         AbaFinanceiro, "PLANO_CONTAS"},
        {[](const DadosGeracao& d) {
             // d.plano is tested before it is read, and an empty one passes. The comparison is
             // exact, accent included.
             return d.geraFaturamentoOperacional && d.plano && d.plano->tipo != QStringLiteral("Analítico");
         },
         [](const DadosGeracao& d) {
             return inicioContaGeracao(d) + d.plano->tipo +
                    QStringLiteral("\rSomente é permitido lançar Plano de Contas do Tipo Analítico. Verifique...");
         },
         AbaFinanceiro, "PLANO_CONTAS"},
        {[](const DadosGeracao& d) {
             if (!d.geraFaturamentoOperacional || !d.plano)
                 return false;
             // The refused type depends on the direction: an entry may not use a "Receita"
             // account, nor any other invoice a "Despesa" one. An entry on a "Despesa" account
             // therefore passes.
             return d.plano->tipoLancamentoFinanceiro ==
                    (entradaGeracao(d) ? QLatin1String("Receita") : QLatin1String("Despesa"));
         },
         [](const DadosGeracao& d) {
             return inicioContaGeracao(d) + d.plano->tipoLancamentoFinanceiro +
                    QStringLiteral("\rNão é permitido lançar Plano de Contas do Tipo \"%1\". Verifique...")
                        .arg(d.plano->tipoLancamentoFinanceiro);
         },
         AbaFinanceiro, "PLANO_CONTAS"},
        // Questions.
        {[](const DadosGeracao& d) { return !d.itensComissaoZerada.isEmpty(); },
         [](const DadosGeracao& d) {
             QString m = QStringLiteral("O sistema detectou que os seguintes produtos geram comissão mas a mesma está "
                                        "zerada: \r\r");
             // Each product takes its own line, in the order of the items, between the opening
             // sentence and the question.
             for (const QString& linha : d.itensComissaoZerada)
                 m += linha + QStringLiteral("\r");
             return m + QStringLiteral("\rDeseja informar o percentual da comissão?");
         },
         AbaProdutos, "IT_NOTA", true},
        {[](const DadosGeracao& d) {
             // Either weight alone is enough to ask. A gross weight of 10 with no volume asks,
             // since a missing volume converts to 0; with both weights at 0 nothing is asked.
             return (d.nota.value(QStringLiteral("PESO_BRUTO")).toDouble() > 0 ||
                     d.nota.value(QStringLiteral("PESO_LIQUIDO")).toDouble() > 0) &&
                    d.nota.value(QStringLiteral("VOLUME")).toDouble() == 0;
         },
         textoGeracao(QStringLiteral("Para informar o peso bruto e o peso líquido, é necessário informar o volume. "
                                     "Deseja informar agora?")),
         {}, "VOLUME", true},
    };
    return lista;
}

} // namespace

// A blocking check returns its message at once. A question returns a failure only when confirmar
// answers true, and then without a message, since the user has just read it and needs only the tab
// and field. Answering no moves on to the next check.
std::optional<FalhaGeracao> ValidaGeracaoXml(const DadosGeracao& d,
                                             const std::function<bool(const QString&)>& confirmar)
{
    for (const VerificacaoGeracao& v : verificacoesGeracao()) {
        if (!v.falha(d))
            continue;
        if (!v.pergunta)
            return FalhaGeracao{v.mensagem(d), v.aba, v.campo};
        // Without a confirmar callback the questions are skipped and count as answered no.
        if (confirmar && confirmar(v.mensagem(d)))
            return FalhaGeracao{QString(), v.aba, v.campo};
    }
    return std::nullopt;
}

// Reads the stored header and hands it to the overload below, which does the rest.
DadosGeracao LerDadosGeracao(db::Transaction& tr, int empresa, int serie, int numero, const QString& dataEntradaScan)
{
    db::Query nota(tr, QStringLiteral("SELECT * FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    nota.setInt(QStringLiteral("E"), empresa);
    nota.setInt(QStringLiteral("S"), serie);
    nota.setInt(QStringLiteral("N"), numero);
    nota.open();
    if (nota.isEmpty()) {
        // With no such invoice, the result holds just the contingency date. The header map stays
        // empty, so its required fields read as blank in the checks.
        DadosGeracao d;
        d.dataEntradaScan = dataEntradaScan;
        return d;
    }
    QVariantMap cabecalho;
    for (const QString& coluna : nota.fieldNames())
        cabecalho.insert(coluna, nota.field(coluna).value());
    return LerDadosGeracao(tr, empresa, serie, numero, dataEntradaScan, cabecalho);
}

// The header values come from the caller's map and may differ from the stored row, while items and
// references are read from the database by key. The customer's state, the operation and the
// account are also taken from the map.
DadosGeracao LerDadosGeracao(db::Transaction& tr, int empresa, int serie, int numero, const QString& dataEntradaScan,
                             const QVariantMap& cabecalho)
{
    DadosGeracao d;
    d.dataEntradaScan = dataEntradaScan;
    d.nota = cabecalho;
    // Serves the statements that use exactly :E, :S and :N. It opens the query too, so the rows
    // can be read straight after the call.
    const auto preparar = [&](db::Query& q) {
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("S"), serie);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
    };

    Parsis parsis;
    {
        db::Query par(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :E"));
        par.setInt(QStringLiteral("E"), empresa);
        par.open();
        parsis.carregar(par);
    }
    // Both conditions are needed. With NOTA_SERIE 1, an invoice of series 2 is not on the
    // electronic path, and the contingency and plate state checks pass over it.
    d.caminhoEletronico = parsis.ativo(QStringLiteral("UTILIZA_NFE")) &&
                          parsis.valor(QStringLiteral("NOTA_SERIE")).toInt() == serie;
    d.obrigaPlaca = parsis.ativo(QStringLiteral("OBRIGA_PLACA_NFE"));
    d.usaCentroCusto = parsis.ativo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO"));
    const QString estado = colunaGeracao(d, "ESTADO_CLIENTE");
    // For a company in SP, a customer in RJ is interstate, while SP, a blank state and EX are not.
    d.clienteInterestadual = estado != parsis.valor(QStringLiteral("ESTADO")).toString() &&
                             !estado.trimmed().isEmpty() && estado != QLatin1String("EX");

    // The left join keeps an item whose operation is not registered. It still counts in d.itens,
    // but its null flags neither demand a reference nor raise the commission question.
    db::Query itens(tr, QStringLiteral("SELECT I.PRODUTO, I.DESCRICAO, I.PERCENTUAL_COMISSAO, "
                                       "N.USA_NOTA_FISCAL_REFERENCIADA, N.GERA_COMISSAO FROM IT_NOTA I "
                                       "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = I.EMPRESA AND "
                                       "N.CADASTRO = I.NATUREZA_OPERACAO "
                                       "WHERE I.EMPRESA = :E AND I.SERIE = :S AND I.NUMERO = :N ORDER BY I.SEQ"));
    preparar(itens);
    for (; !itens.eof(); itens.next()) {
        ++d.itens;
        // One item with the flag is enough, and later items never switch it back.
        if (itens.field(3).asString() == QLatin1String("2"))
            d.itemUsaReferenciada = true;
        if (itens.field(4).asString() == QLatin1String("2") && itens.field(2).asDouble() == 0)
            d.itensComissaoZerada << itens.field(0).asString() + QStringLiteral(" - ") + itens.field(1).asString();
    }
    db::Query refs(tr, QStringLiteral("SELECT COUNT(*) FROM IT_NOTA_REFERENCIADA "
                                      "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    preparar(refs);
    // COUNT(*) returns one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    d.referenciadas = refs.field(0).asInt();

    // This is the operation in the header, whereas the loop above used that of each item. If it is
    // not registered, no billing is assumed.
    db::Query nat(tr, QStringLiteral("SELECT GERA_FATURAMENTO_OPERACIONAL FROM NATUREZA_OPERACAO "
                                     "WHERE EMPRESA = :E AND CADASTRO = :C"));
    nat.setInt(QStringLiteral("E"), empresa);
    nat.setString(QStringLiteral("C"), colunaGeracao(d, "NATUREZA_OPERACAO"));
    nat.open();
    d.geraFaturamentoOperacional = !nat.isEmpty() && nat.field(0).asString() == QLatin1String("2");
    // The account is loaded only when the operation bills and the header names one. Otherwise, or
    // when no such account is registered, d.plano stays empty and the two checks on the account's
    // type do not apply.
    if (d.geraFaturamentoOperacional && !vazioGeracao(d, "PLANO_CONTAS")) {
        db::Query pc(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO FROM PLANO_CONTAS "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :PLANO_CONTAS"));
        pc.setInt(QStringLiteral("EMPRESA"), empresa);
        pc.setString(QStringLiteral("PLANO_CONTAS"), colunaGeracao(d, "PLANO_CONTAS"));
        pc.open();
        if (!pc.isEmpty())
            d.plano = ContaPlano{pc.field(0).asString(), pc.field(1).asString(), pc.field(2).asString(),
                                 pc.field(3).asString()};
    }
    return d;
}

} // namespace geracao_nota
