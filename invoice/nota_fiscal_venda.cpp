/*
 * Runs the screen of one sales invoice: it opens or starts the header in query1, fills it from the
 * codes chosen, saves it and deletes it. Header and items work in trnota, while lookups and the
 * next number use trgeral. ModoInclusao tells the save whether to insert or update, and
 * NotaEditavel tells the methods whether the header may change. Each post of the header passes
 * through regrasAntesGravar, which works out the total and the legal texts. Item saves write
 * header totals straight to the database, so query1 has to be read again after them and before its
 * next post.
 */
#include "invoice/nota_fiscal_venda.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/importacao_documentos.h"
#include "invoice/itens_nota.h"
#include "invoice/geracao_nota.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/regras_pedido_venda.h"
#include "invoice_flow/vencimento_nota.h"

#include "invoice/registro_nota.h"
#include "receivables/baixa_receber.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "frames/uselecao_cadastro_novo.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/funcoes_negocio.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "taxes/icms.h"
#include "taxes/leitura_icms.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/retencao_cheque.h"
#include "services/sistema.h"

#include <QDateTime>

#include <algorithm>

namespace {

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// An item the invoice stores again (spreading, dollar rate) that is refused:
// its own message, or one naming it when the refusal has none.
QString mensagemRecusaItem(const itens_nota::Recusa& r, const QVariantMap& item)
{
    if (!r.mensagem.isEmpty())
        return r.mensagem;
    // The item number and product come from the map that was refused; a map without them gives 0
    // for both.
    return QStringLiteral("O Item %1 (Produto %2) não pôde ser gravado novamente. Verifique...")
        .arg(item.value(QStringLiteral("SEQ")).toInt())
        .arg(item.value(QStringLiteral("PRODUTO")).toInt());
}

// Invoice column := customer row column, in the order the load writes them.
struct CopiaCliente {
    // Column of the invoice header that is written.
    const char* nota;
    // Column of the row returned by kSqlClienteNota, which may be an alias from a joined table and
    // not a column of CLIENTE.
    const char* cliente;
};
// Read in two directions: the customer load copies every pair, and an unknown or inactive customer
// empties every left-hand column. CNPJ_CPF_ENTREGA is left out because the load treats it apart,
// keeping the invoice's value when the customer has none.
const CopiaCliente kCopiaIdentidadeCliente[] = {
    {"NOME_CLIENTE", "NOME"},
    {"ENDERECO_CLIENTE", "ENDERECO"},
    {"COMPLEMENTO_ENDERECO_CLIENTE", "COMPLEMENTO"},
    {"BAIRRO_CLIENTE", "BAIRRO"},
    {"CEP_CLIENTE", "CEP"},
    {"CIDADE_CLIENTE", "CIDADE"},
    {"ESTADO_CLIENTE", "ESTADO"},
    {"CNPJ_CPF_CLIENTE", "CNPJ_CPF"},
    {"IE_RG_CLIENTE", "IE_RG"},
    {"TIPO_IE", "TIPO_IE"},
    {"VENDA_A_CONSUMIDOR_FINAL", "CONSUMIDOR_FINAL"},
    {"FONE_CLIENTE", "FONE"},
    {"SUFRAMA_CLIENTE", "SUFRAMA"},
    {"CODIGO_CIDADE_CLIENTE", "CODIGO_CIDADE"},
    {"PAIS_CLIENTE", "PAIS"},
    {"NOME_PAIS_CLIENTE", "NOME_PAIS"},
    {"CODIGO_ESTADO_CLIENTE", "CODIGO_ESTADO_IBGE"},
    {"NUMERO_ENDERECO_CLIENTE", "NUMERO_ENDERECO"},
    {"CODIGO_TTD", "CODIGO_TTD"},
    {"LOCAL_ENTREGA", "LOCAL_ENTREGA"},
    {"IE_LOCAL_ENTREGA", "IE_LOCAL_ENTREGA"},
    {"ENDERECO_ENTREGA", "ENDERECO_ENTREGA"},
    {"BAIRRO_ENTREGA", "BAIRRO_ENTREGA"},
    {"CEP_ENTREGA", "CEP_ENTREGA"},
    {"CIDADE_ENTREGA", "CIDADE_ENTREGA"},
    {"ESTADO_ENTREGA", "ESTADO_ENTREGA"},
    {"CODIGO_CIDADE_ENTREGA", "CODIGO_CIDADE_ENTREGA"},
    {"PAIS_ENTREGA", "PAIS_ENTREGA"},
    {"NOME_PAIS_ENTREGA", "NOME_PAIS_ENTREGA"},
    {"CODIGO_ESTADO_ENTREGA", "CIE_CODIGO_ESTADO_IBGE"},
    {"NUMERO_ENDERECO_ENTREGA", "NUMERO_ENDERECO_ENTREGA"},
    {"ENDERECO_COBRANCA", "ENDERECO_COBRANCA"},
    {"BAIRRO_COBRANCA", "BAIRRO_COBRANCA"},
    {"CEP_COBRANCA", "CEP_COBRANCA"},
    {"CIDADE_COBRANCA", "CIDADE_COBRANCA"},
    {"ESTADO_COBRANCA", "ESTADO_COBRANCA"},
};
// Defaults taken only when the customer has the code (key column first).
const CopiaCliente kCopiaModalidadeCliente[] = {{"MODALIDADE_FRETE", "MODALIDADE_FRETE"},
                                                {"DESCRICAO_MODALIDADE_FRETE", "DESCRICAO_MODALIDADE_FRETE"}};
// Copied when the customer has an INDICADOR_FORMA_PAGAMENTO; otherwise the invoice keeps its own.
const CopiaCliente kCopiaIndicadorCliente[] = {{"INDICADOR_FORMA_PAGAMENTO", "INDICADOR_FORMA_PAGAMENTO"},
                                               {"DESCRICAO_INDICADOR_PAGAMENTO", "DESCRICAO_INDICADOR_PAGAMENTO"}};
// Apart from the code, these columns come from the carrier joined as T in kSqlClienteNota. They
// are copied as a block when the customer names a carrier, so the name and address match the code.
const CopiaCliente kCopiaTransportadoraCliente[] = {
    {"TRANSPORTADORA", "TRANSPORTADORA"},
    {"NOME_TRANSPORTADORA", "NOME_TRANSPORTADORA"},
    {"ENDERECO_TRANSPORTADORA", "ENDERECO_TRANSPORTADORA"},
    {"BAIRRO_TRANSPORTADORA", "BAIRRO_TRANSPORTADORA"},
    {"CEP_TRANSPORTADORA", "CEP_TRANSPORTADORA"},
    {"CIDADE_TRANSPORTADORA", "CIDADE_TRANSPORTADORA"},
    {"ESTADO_TRANSPORTADORA", "ESTADO_TRANSPORTADORA"},
    {"CNPJ_CPF_TRANSPORTADORA", "CNPJ_CPF_TRANSPORTADORA"},
    {"IE_RG_TRANSPORTADORA", "IE_RG_TRANSPORTADORA"},
    {"RNTC_TRANSPORTADORA", "RNTC"},
};
// Kept apart from the carrier's columns because the plates are left out for a customer of another
// state.
const CopiaCliente kCopiaPlacasCliente[] = {{"PLACA", "PLACA"},
                                            {"UF_PLACA", "ESTADO_PLACA"},
                                            {"PLACA_REBOQUE", "PLACA_REBOQUE"},
                                            {"UF_PLACA_REBOQUE", "ESTADO_PLACA_REBOQUE"}};
// The code and TIPO_REDESPACHO come from the customer row, the name and address from the second
// carrier join RD. The load copies them only together with a carrier.
const CopiaCliente kCopiaRedespachoCliente[] = {
    {"REDESPACHO", "REDESPACHO"},          {"NOME_REDESPACHO", "NOME_REDESPACHO"},
    {"ENDERECO_REDESPACHO", "ENDERECO_REDESPACHO"}, {"BAIRRO_REDESPACHO", "BAIRRO_REDESPACHO"},
    {"CEP_REDESPACHO", "CEP_REDESPACHO"},  {"CIDADE_REDESPACHO", "CIDADE_REDESPACHO"},
    {"ESTADO_REDESPACHO", "ESTADO_REDESPACHO"}, {"TIPO_REDESPACHO", "TIPO_REDESPACHO"},
};
// Copied only when the customer has a bank, so a blank register does not empty the bank already on
// the invoice.
const CopiaCliente kCopiaBancoCliente[] = {{"BANCO", "BANCO"}, {"NOME_BANCO", "NOME_BANCO"}};
// Follows the same rule as the bank, keyed on the customer's INSTRUCAO_COBRANCA.
const CopiaCliente kCopiaInstrucaoCliente[] = {{"INSTRUCAO_COBRANCA", "INSTRUCAO_COBRANCA"},
                                               {"DESCRICAO_INSTRUCAO_COBRANCA", "DESCRICAO_INSTRUCAO_COBRANCA"}};
// The customer's NATUREZA becomes the invoice's NATUREZA_OPERACAO, and the other three come from
// the join to that nature. The load copies them before it works out commission and ICMS rate,
// since both read the nature from the header.
const CopiaCliente kCopiaNaturezaCliente[] = {{"NATUREZA_OPERACAO", "NATUREZA"},
                                              {"DESCRICAO_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO"},
                                              {"DESCRICAO_NATUREZA_NOTA_FISCAL", "DESCRICAO_NATUREZA_NOTA_FISCAL"},
                                              {"UTILIZA_PRECO_CUSTO", "UTILIZA_PRECO_CUSTO"}};
// Copied without a condition, nulls included, so the contact or price table of the previous
// customer does not stay on the invoice.
const CopiaCliente kCopiaSempreCliente[] = {{"NOTA_FISCAL_EXPORTACAO", "NOTA_FISCAL_EXPORTACAO"},
                                            {"NOTA_FISCAL_IMPORTACAO", "NOTA_FISCAL_IMPORTACAO"},
                                            {"CONTATO", "CONTATO"},
                                            {"TABELA_PRECO_VENDA", "TABELA_PRECO_VENDA"},
                                            {"DESCRICAO_TABELA_PRECO_VENDA", "DESCRICAO_TABELA_PRECO_VENDA"},
                                            {"CONSUMO_FINS_AGRICOLA", "CONSUMO_FINS_AGRICOLA"}};

// Reads a customer with everything the invoice copies from it, in a single row. The joins are
// outer ones, so a code that no longer exists leaves its description null instead of losing the
// customer. TRANSPORTADORA, CIDADE and PAIS are each joined twice for different roles, and the
// aliases keep the two apart. An alias renamed here must be renamed in the copy tables above too,
// because they look columns up by name.
const char* const kSqlClienteNota =
    "SELECT C.*, R.NOME AS NOME_REPRESENTANTE, R.TIPO_REPRESENTANTE, R.INATIVO AS INATIVO_REPRESENTANTE,"
    " T.NOME AS NOME_TRANSPORTADORA, T.ENDERECO AS ENDERECO_TRANSPORTADORA, T.BAIRRO AS BAIRRO_TRANSPORTADORA,"
    " T.CEP AS CEP_TRANSPORTADORA, T.CIDADE AS CIDADE_TRANSPORTADORA, T.ESTADO AS ESTADO_TRANSPORTADORA,"
    " T.CNPJ_CPF AS CNPJ_CPF_TRANSPORTADORA, T.IE_RG AS IE_RG_TRANSPORTADORA, T.RNTC, T.PLACA, T.ESTADO_PLACA,"
    " T.PLACA_REBOQUE, T.ESTADO_PLACA_REBOQUE,"
    " RD.NOME AS NOME_REDESPACHO, RD.ENDERECO AS ENDERECO_REDESPACHO, RD.BAIRRO AS BAIRRO_REDESPACHO,"
    " RD.CEP AS CEP_REDESPACHO, RD.CIDADE AS CIDADE_REDESPACHO, RD.ESTADO AS ESTADO_REDESPACHO,"
    " MF.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE, IC.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA,"
    " B.NOME AS NOME_BANCO, NAT.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO, NAT.UTILIZA_PRECO_CUSTO,"
    " NAT.DESCRICAO_NOTA_FISCAL AS DESCRICAO_NATUREZA_NOTA_FISCAL, NAT.NOTA_FISCAL_EXPORTACAO,"
    " NAT.NOTA_FISCAL_IMPORTACAO, PC.DESCRICAO AS DESCRICAO_PLANO_CONTAS,"
    " CI.CODIGO_ESTADO_IBGE, CIE.CODIGO_ESTADO_IBGE AS CIE_CODIGO_ESTADO_IBGE,"
    " PA.NOME AS NOME_PAIS, PAE.NOME AS NOME_PAIS_ENTREGA, LE.OBSERVACAO AS OBSERVACAO_LEGISLACAO,"
    " IFP.DESCRICAO AS DESCRICAO_INDICADOR_PAGAMENTO, LT.DESCRICAO_LISTA AS DESCRICAO_TABELA_PRECO_VENDA"
    " FROM CLIENTE C"
    " LEFT OUTER JOIN REPRESENTANTE_VENDA R ON (R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.VENDEDOR)"
    " LEFT OUTER JOIN TRANSPORTADORA T ON (T.EMPRESA = C.EMPRESA AND T.CADASTRO = C.TRANSPORTADORA)"
    " LEFT OUTER JOIN TRANSPORTADORA RD ON (RD.EMPRESA = C.EMPRESA AND RD.CADASTRO = C.REDESPACHO)"
    " LEFT OUTER JOIN MODALIDADE_FRETE MF ON (MF.CADASTRO = C.MODALIDADE_FRETE)"
    " LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = C.EMPRESA AND IC.CADASTRO = C.INSTRUCAO_COBRANCA)"
    " LEFT OUTER JOIN BANCO B ON (B.CADASTRO = C.BANCO)"
    " LEFT OUTER JOIN NATUREZA_OPERACAO NAT ON (NAT.EMPRESA = C.EMPRESA AND NAT.CADASTRO = C.NATUREZA)"
    " LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = C.EMPRESA AND PC.CADASTRO = C.PLANO_CONTAS)"
    " LEFT OUTER JOIN CIDADE CI ON (CI.CADASTRO = C.CODIGO_CIDADE)"
    " LEFT OUTER JOIN CIDADE CIE ON (CIE.CADASTRO = C.CODIGO_CIDADE_ENTREGA)"
    " LEFT OUTER JOIN PAIS PA ON (PA.CADASTRO = C.PAIS)"
    " LEFT OUTER JOIN PAIS PAE ON (PAE.CADASTRO = C.PAIS_ENTREGA)"
    " LEFT OUTER JOIN LEGISLACAO LE ON (LE.EMPRESA = C.EMPRESA AND LE.CADASTRO = C.LEGISLACAO)"
    " LEFT OUTER JOIN INDICADOR_FORMA_PAGAMENTO IFP ON (IFP.CADASTRO = C.INDICADOR_FORMA_PAGAMENTO)"
    " LEFT OUTER JOIN LISTA_TABELA_PRECO LT ON (LT.EMPRESA = C.EMPRESA AND LT.NUMERO = C.TABELA_PRECO_VENDA)"
    " WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO";

// Text made of spaces counts as empty, the same as null.
bool vazioNota(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

} // namespace

// Hands out the text that the customer load uses; the caller still has to set EMPRESA and
// CADASTRO.
QString SqlClienteNota()
{
    return QString::fromLatin1(kSqlClienteNota);
}

// Gives only the identity pairs. The freight, carrier, bank and nature defaults are not in it,
// because they are copied under conditions that a plain map cannot express.
QList<QPair<QString, QString>> MapaClienteNota()
{
    QList<QPair<QString, QString>> r;
    for (const auto& c : kCopiaIdentidadeCliente)
        r.append({QString::fromLatin1(c.nota), QString::fromLatin1(c.cliente)});
    return r;
}

// These are the columns a locked invoice may still change. camposAbertos uses the list twice, for
// the UPDATE statement and for the read-only flags, so a column added here is opened in both
// places.
const QStringList& ColunasAbertasNotaBloqueada()
{
    static const QStringList c{QStringLiteral("REPRESENTANTE"), QStringLiteral("NOME_REPRESENTANTE"),
                               QStringLiteral("TIPO_REPRESENTANTE"), QStringLiteral("COMISSAO"),
                               QStringLiteral("TIPO_COMISSAO"), QStringLiteral("VOLUME"), QStringLiteral("CUBAGEM"),
                               QStringLiteral("QUANTIDADE")};
    return c;
}

// Takes the company's parameters as plain values at this moment. The screen keeps its own copy in
// cfg_, so the rules below work on the values it was built with.
ConfiguracaoNota ConfiguracaoNota::daEmpresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    using C = parsis::Coluna;
    ConfiguracaoNota c;
    c.serieNota = p.inteiro(C::NOTA_SERIE);
    c.utilizaNfe = p.ativo(C::UTILIZA_NFE);
    // Any text other than "1" turns this on, an empty one included.
    c.utilizaNfeVersao20 = p.texto(C::UTILIZA_NFE_VERSAO_2_0) != QLatin1String("1");
    c.sequencialUnico = p.ativo(C::SEQUENCIAL_UNICO_NOTA_FISCAL);
    c.nsuUnica = p.ativo(C::UTILIZA_NSU_UNICA_NOTA_FISCAL);
    c.usaTaxaDolar = p.ativo(C::USA_TAXA_CONVERSAO_DOLAR);
    c.mostraObsCliente = p.ativo(C::MOSTRA_OBS_CLIENTE_VENDA);
    c.consultarHistorico = p.ativo(C::CONSULTAR_HISTORICO_CLIENTE);
    // Read this flag with care: it is true when the parameter holds "1", and comissaoEmpenhada
    // looks for a committed commission only when it is true. With false the commission and the
    // representative are not held back.
    c.permiteAlterarComisEmpenhada = p.texto(C::PERMITE_ALTERAR_COMIS_EMPENHADA) == QLatin1String("1");
    c.simplesNacional = p.inteiro(C::REGIME_TRIBUTARIO) == 1;
    c.estado = p.texto(C::ESTADO);
    c.marca = p.texto(C::NOTA_MARCA);
    c.especie = p.texto(C::NOTA_ESPECIE);
    // The order matters: position 0 ends in OBSERVACAO_EXTRA_01 of a new invoice and position 5 in
    // OBSERVACAO_EXTRA_06.
    const C obs[6] = {C::OBSERVACAO_EXTRA_01_NOTA_FISCAL, C::OBSERVACAO_EXTRA_02_NOTA_FISCAL,
                      C::OBSERVACAO_EXTRA_03_NOTA_FISCAL, C::OBSERVACAO_EXTRA_04_NOTA_FISCAL,
                      C::OBSERVACAO_EXTRA_05_NOTA_FISCAL, C::OBSERVACAO_EXTRA_06_NOTA_FISCAL};
    for (int i = 0; i < 6; ++i)
        c.observacoes[i] = p.texto(obs[i]);
    c.aliquotaSimples = p.duplo(C::ALIQUOTA_ICMS_SIMPLES_NACIONAL);
    c.aliquotaSimplesForaEstado = p.duplo(C::ALIQUOTA_ICMS_SIMPLES_FORA_EST);
    c.percentualFundoRural = p.duplo(C::PERCENTUAL_FUNDO_RURAL);
    c.percentualRetencaoIr = p.duplo(C::PERC_RETENCAO_IR);
    return c;
}

// Builds the queries and ties the rules to them, but opens nothing; Iniciar or IniciarNaSerie does
// that. Both transactions are read committed without waiting, so a row locked by another station
// gives an error at once instead of freezing the screen. The configuration is moved into cfg_.
NotaFiscalVenda::NotaFiscalVenda(const db::Database& banco, int empresa, ConfiguracaoNota configuracao,
                                 int serieTrabalho)
    : trnota(banco, db::readCommittedNoWait()), trgeral(banco, db::readCommittedNoWait()), query1(trnota, registro_nota::sqlLeitura()),
      qrit_nota(trnota), banco_(banco), empresa_(empresa), cfg_(std::move(configuracao)), serie_(serieTrabalho),
      qrnatureza_(trgeral)
{
    query1.setInsertSql(registro_nota::sqlInclusao());
    query1.setModifySql(registro_nota::sqlAlteracao());
    query1.setDeleteSql(registro_nota::sqlExclusao());
    // Runs inside append(), so the defaults are already in place when the caller sets NUMERO right
    // after it.
    query1.onNewRecord = [this](db::RecordSet&) { novoRegistro(); };
    // Runs on every post of the header, also those made after an item save or after the spreading,
    // so the rules have to bear being applied again to their own result.
    query1.beforePost = [this](db::RecordSet&) { regrasAntesGravar(); };
    // The customer's address in one line and the state registration as shown.
    query1.addCalculatedField(QStringLiteral("ENDERECO_COMPLETO_CLIENTE"), db::FieldType::VarChar, 200);
    query1.addCalculatedField(QStringLiteral("TIPO_IE_DESCRICAO"), db::FieldType::VarChar, 20);
    // Both texts are cut to the width declared for their column. For example "Rua A, 10",
    // "Centro", "Campinas" and "SP" give "Rua A, 10, Centro Campinas - SP".
    query1.onCalcFields = [](db::RecordSet& r) {
        const auto t = [&r](const char* c) { return r.field(QLatin1String(c)).asString(); };
        r.field(QStringLiteral("ENDERECO_COMPLETO_CLIENTE"))
            .setValue((t("ENDERECO_CLIENTE") + QStringLiteral(", ") + t("BAIRRO_CLIENTE") + QLatin1Char(' ') +
                       t("CIDADE_CLIENTE") + QStringLiteral(" - ") + t("ESTADO_CLIENTE"))
                          .left(200));
        r.field(QStringLiteral("TIPO_IE_DESCRICAO"))
            .setValue(DescreverTipoInscricaoEstadual(t("TIPO_IE"), t("IE_RG_CLIENTE")).left(20));
    };
    // Item list of the invoice on screen. It belongs to trnota, so it also shows what that
    // transaction has written and not yet committed.
    qrit_nota.setSql(QStringLiteral("SELECT SEQ, PRODUTO, REFERENCIA, DESCRICAO, UNIDADE, LOTE, QUANTIDADE, VALOR, TOTAL "
                                    "FROM IT_NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO "
                                    "ORDER BY SEQ"));
    // The outer join keeps a nature that has no legislation. The query is reused for each nature
    // lookup through AbrirNaturezaOperacao.
    qrnatureza_.setSql(QStringLiteral(
        "SELECT N.*, LE.OBSERVACAO AS OBSERVACAO_LEGISLACAO, LE.DESCRICAO AS DESCRICAO_LEGISLACAO "
        "FROM NATUREZA_OPERACAO N LEFT OUTER JOIN LEGISLACAO LE ON (LE.EMPRESA = N.EMPRESA AND "
        "LE.CADASTRO = N.LEGISLACAO) WHERE N.EMPRESA = :EMPRESA AND N.CADASTRO = :NATUREZA"));

    // Codes typed by hand.
    query1.setTextSetter(QStringLiteral("CLIENTE"), [this](db::Field f, const QString& texto) {
        // The load writes CLIENTE itself, so the setter returns what the column holds afterwards
        // and not the text typed. An unknown or inactive customer therefore leaves the field
        // empty, and a refused one leaves the earlier code.
        auto c = lerCliente(lerInteiroCodigo(texto));
        carregarCliente(*c, false);
        return f.value();
    });
    // The code is put in capitals before the search, so "a1" finds "A1". The column's value is
    // returned afterwards, which is null if the nature was refused.
    query1.setTextSetter(QStringLiteral("NATUREZA_OPERACAO"), [this](db::Field f, const QString& texto) {
        EscolherNatureza(texto.toUpper());
        return f.value();
    });
    // Returning the column keeps the former representative on screen when the change was refused
    // because of a committed commission.
    query1.setTextSetter(QStringLiteral("REPRESENTANTE"), [this](db::Field f, const QString& texto) {
        EscolherRepresentante(lerInteiroCodigo(texto));
        return f.value();
    });
    // A text that is no number gets the same message as a negative percentage.
    query1.setUnreadableMessage(QStringLiteral("COMISSAO"), MensagemComissaoInvalida);
    // Decides in steps what stays in the column: a sign, then the rules of representative and
    // nature, then a committed commission, then rounding. Returning f.value() keeps the earlier
    // percentage.
    query1.setValueSetter(QStringLiteral("COMISSAO"), [this](db::Field f, const db::Typed& t) -> QVariant {
        // A sign in front is no percentage, as a text that does not read.
        const double v = t.number();
        if (v < 0) {
            MensagemAtencao(MensagemComissaoInvalida);
            return f.value();
        }
        // No value here means the user answered the question with yes, and the percentage that was
        // there before stays.
        const std::optional<double> aceita = ::ValidaComissaoRepresentante(
            trgeral, empresa_, query1.field(QStringLiteral("REPRESENTANTE")).asInt(),
            query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString(), v);
        if (!aceita)
            return f.value();
        // A 0 given back for a percentage other than 0 is a refusal whose message was already
        // shown, so the column takes 0.
        if (*aceita == 0 && v != 0)
            return 0.0;
        if (comissaoEmpenhada()) {
            MensagemAtencao(QStringLiteral("A Comissão do Representante ") +
                            query1.field(QStringLiteral("NOME_REPRESENTANTE")).asString() + QStringLiteral("\n") +
                            QStringLiteral(" já foi Empenhada. Impossível Alterar o Percentual da Comissão na Nota "
                                           "Fiscal."));
            return f.value();
        }
        // The percentage is kept with two decimals, so 2.346 becomes 2.35.
        return os::roundHalfAway(v, 2);
    });
    // The carrier is read here first so that an unknown code can return null. That case empties
    // only the carrier's own columns; the plates are emptied when EscolherTransportadora itself
    // meets an unknown code.
    query1.setTextSetter(QStringLiteral("TRANSPORTADORA"), [this](db::Field f, const QString& texto) -> QVariant {
        if (!NotaEditavel)
            return f.value();
        const int codigo = lerInteiroCodigo(texto);
        auto t = lerTransportadora(codigo);
        if (t->isEmpty()) {
            limparColunas({s("TRANSPORTADORA"), s("NOME_TRANSPORTADORA"), s("ENDERECO_TRANSPORTADORA"),
                           s("BAIRRO_TRANSPORTADORA"), s("CEP_TRANSPORTADORA"), s("CIDADE_TRANSPORTADORA"),
                           s("ESTADO_TRANSPORTADORA"), s("CNPJ_CPF_TRANSPORTADORA"), s("IE_RG_TRANSPORTADORA"),
                           s("RNTC_TRANSPORTADORA")});
            return QVariant();
        }
        EscolherTransportadora(codigo);
        return codigo;
    });
    // Returns the column after the choice, so a driver the carrier does not have becomes null
    // instead of staying as typed.
    query1.setTextSetter(QStringLiteral("MOTORISTA"), [this](db::Field, const QString& texto) -> QVariant {
        EscolherMotorista(lerInteiroCodigo(texto));
        return query1.field(QStringLiteral("MOTORISTA")).value();
    });
    // Blank has to be caught before the conversion, because lerInteiroCodigo turns it into 0, and
    // 0 is looked up like any other freight code.
    query1.setTextSetter(QStringLiteral("MODALIDADE_FRETE"), [this](db::Field, const QString& texto) -> QVariant {
        if (texto.trimmed().isEmpty()) {
            limparColunas({s("MODALIDADE_FRETE"), s("DESCRICAO_MODALIDADE_FRETE")});
            return QVariant();
        }
        EscolherModalidadeFrete(lerInteiroCodigo(texto));
        return query1.field(QStringLiteral("MODALIDADE_FRETE")).value();
    });
    // Blank is handled apart for the same reason as the freight code: it means no indicator, not
    // indicator 0.
    query1.setTextSetter(QStringLiteral("INDICADOR_FORMA_PAGAMENTO"), [this](db::Field, const QString& texto) -> QVariant {
        if (texto.trimmed().isEmpty()) {
            limparColunas({s("INDICADOR_FORMA_PAGAMENTO"), s("DESCRICAO_INDICADOR_PAGAMENTO")});
            return QVariant();
        }
        EscolherIndicador(lerInteiroCodigo(texto));
        return query1.field(QStringLiteral("INDICADOR_FORMA_PAGAMENTO")).value();
    });
    // One setter for each of the sixteen instalment columns. The number is padded to two digits,
    // so 3 gives DIAS_03.
    for (int i = 1; i <= 16; ++i) {
        query1.setTextSetter(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')),
                             [this](db::Field f, const QString& texto) -> QVariant {
                                 // The nature is read at the moment of typing, because whether it
                                 // generates titles decides which days are accepted. Without a
                                 // nature the rule gets empty texts.
                                 auto& n = AbrirNaturezaOperacao(query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
                                 const bool existe = !n.isEmpty();
                                 const RegraDias r = RegraDiasPagamento(
                                     texto, existe ? n.field(QStringLiteral("GERA_DUPLICATA")).asString() : QString(),
                                     existe ? n.field(QStringLiteral("CADASTRO")).asString() : QString(),
                                     existe ? n.field(QStringLiteral("DESCRICAO")).asString() : QString());
                                 if (!r.aceita) {
                                     MensagemAtencao(r.mensagem);
                                     // The reason was just shown, so the assignment is stopped
                                     // without a second message and the typed days do not reach
                                     // the column.
                                     throw ui::SilentAbort();
                                 }
                                 Q_UNUSED(f);
                                 return r.dias;
                             });
    }
}

NotaFiscalVenda::~NotaFiscalVenda() = default;

// A valid hoje_ takes the place of the station's date; otherwise the date is asked again on each
// call, so it follows midnight.
QDate NotaFiscalVenda::hoje() const
{
    return hoje_.isValid() ? hoje_ : HojeEstacao();
}

// The leading zero makes a blank field read as 0 and changes no other number: "12" becomes "012",
// which is still 12 in base ten. A sign fails, since "-5" becomes "0-5", and so do letters and
// numbers too large for an int; these throw an error that quotes the text.
int NotaFiscalVenda::lerInteiroCodigo(const QString& texto) const
{
    bool ok = false;
    const int v = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
    return v;
}

// Puts together what the numbering depends on. It is built on each call, so it follows a change of
// serie_.
EscopoNumeracaoNota NotaFiscalVenda::escopo() const
{
    return {empresa_, serie_, cfg_.sequencialUnico, cfg_.nsuUnica};
}

// Also fills ProximoNsu, which novoRegistro copies into the header, so this has to run before
// append(). The number is a proposal: the insert may still give another one if somebody takes it
// first.
int NotaFiscalVenda::ProximoNumeroNota()
{
    trgeral.ensureActive();
    return ::ProximoNumeroNota(trgeral, escopo(), &ProximoNsu);
}

// Called before a column is written. The test keeps an edit already going from being started
// again.
void NotaFiscalVenda::editar()
{
    if (!query1.isEditing())
        query1.edit();
}

// Empties a code together with its descriptions, so no description stays behind without its code.
void NotaFiscalVenda::limparColunas(const QStringList& colunas)
{
    editar();
    for (const QString& c : colunas)
        query1.field(c).setNull();
}

// ---- Opening ------------------------------------------------------------

void NotaFiscalVenda::abrirDetalhes()
{
    // The list is closed first, since its parameters follow the header that is now on screen.
    qrit_nota.close();
    qrit_nota.setInt(QStringLiteral("EMPRESA"), empresa_);
    qrit_nota.setInt(QStringLiteral("SERIE"), serie_);
    // Without a header row the number is 0, so the list does not keep showing the items of the
    // previous invoice.
    qrit_nota.setInt(QStringLiteral("NUMERO"), query1.isActive() && !query1.isEmpty()
                                                   ? query1.field(QStringLiteral("NUMERO")).asInt()
                                                   : 0);
    qrit_nota.open();
}

// Shows a stored invoice and leaves it in edit state. For an unknown number it returns false with
// query1 open and empty. Limpar, NumeroExit and SerieExit count on that: they open number 0 and
// then append to the empty set.
bool NotaFiscalVenda::AbrirCabecalho(int numero)
{
    // Whatever was typed and not saved in the invoice on screen is dropped here.
    if (query1.isEditing())
        query1.cancel();
    query1.close();
    trnota.ensureActive();
    query1.setInt(QStringLiteral("EMPRESA"), empresa_);
    query1.setInt(QStringLiteral("SERIE"), serie_);
    query1.setInt(QStringLiteral("NUMERO"), numero);
    // Undoes the lock of the previous invoice before opening. Without this an unknown number would
    // leave the empty header with columns still closed.
    camposAbertos(false);
    query1.open();
    if (query1.isEmpty())
        return false;
    // A stored invoice is open: its saves update it.
    ModoInclusao = modo_inclusao::Gravada;
    // The stored status, not the way the invoice was reached, decides whether its columns open or
    // close.
    if (status_nota::Bloqueia(query1.field(QStringLiteral("STATUS")).asString()))
        BloqueiaEdicaoNota();
    else
        LiberaEdicaoNota();
    // Has to follow the opening, because it reads the nature and the taxes of the row just loaded.
    lerAcrescimoGravado();
    abrirDetalhes();
    // The header stays in edit state while it is on screen, which is why the methods that close it
    // cancel first.
    query1.edit();
    if (aoMudarCabecalho)
        aoMudarCabecalho();
    return true;
}

// Brings in the totals that item saves wrote to the database. Changes not posted are lost;
// relerCabecalhoMantendoEdicao is the variant that keeps them. A row still being inserted is left
// alone, since there is nothing stored to read yet.
void NotaFiscalVenda::RelerCabecalho()
{
    if (!query1.isActive() || query1.state() == db::DatasetState::Insert)
        return;
    // The number is taken before the query closes, because afterwards the row it comes from is
    // gone.
    const int numero = query1.field(QStringLiteral("NUMERO")).asInt();
    if (query1.isEditing())
        query1.cancel();
    query1.close();
    query1.setInt(QStringLiteral("EMPRESA"), empresa_);
    query1.setInt(QStringLiteral("SERIE"), serie_);
    query1.setInt(QStringLiteral("NUMERO"), numero);
    query1.open();
    lerAcrescimoGravado();
    query1.edit();
}

void NotaFiscalVenda::GravarCabecalhoAposItem()
{
    RelerCabecalho();
    // The header is stored again with its own rules (producer fund, an import
    // invoice's total, the texts), so the item's totals reach them at once.
    if (!NotaEditavel || !query1.isEditing())
        return;
    // The post runs regrasAntesGravar, and the retaining commit makes the result visible to other
    // stations while the queries here stay usable. The edit puts the header back in its usual
    // state.
    query1.post();
    trnota.commitRetaining();
    query1.edit();
}

// Works out how much of the stored TOTAL is tax that the nature adds to it. With ICMS 18.00, PIS
// 1.65, COFINS 7.60 and both flags at "2" the result is 27.25; with only the ICMS flag it is
// 18.00. The next post hands this to the total calculation as the earlier addition, so it has to
// match the row just read.
void NotaFiscalVenda::lerAcrescimoGravado()
{
    acrescimoGravado_ = 0;
    auto& n = AbrirNaturezaOperacao(query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
    // Without a nature nothing was added, and the 0 set above stands.
    if (n.isEmpty())
        return;
    double a = 0;
    if (n.field(QStringLiteral("SOMA_ICMS_TOTAL_NOTA")).asString() == QLatin1String("2"))
        a += query1.field(QStringLiteral("VALOR_ICMS")).asDouble();
    if (n.field(QStringLiteral("SOMA_PIS_COFINS_TOTAL_NOTA")).asString() == QLatin1String("2"))
        a += query1.field(QStringLiteral("VALOR_PIS")).asDouble() + query1.field(QStringLiteral("VALOR_COFINS")).asDouble();
    acrescimoGravado_ = os::roundHalfAway(a, 2);
}

// Opens the document asked for, or starts a new invoice when the number is 0, negative or unknown.
void NotaFiscalVenda::Iniciar(int numeroDocumento)
{
    if (numeroDocumento <= 0 || !AbrirCabecalho(numeroDocumento)) {
        Limpar();
        return;
    }
    // The number itself is not used; the call refreshes ProximoNsu for the next new invoice.
    ProximoNumeroNota();
    ModoInclusao = modo_inclusao::Gravada;
}

// The series is set first because both the opening and the numbering search within serie_.
void NotaFiscalVenda::IniciarNaSerie(int serie, int numeroDocumento)
{
    serie_ = serie;
    Iniciar(numeroDocumento);
}

// Fills the defaults of a new header, called by append(). NUMERO is not set here: each caller
// writes it afterwards, because it may be the system's number or the one typed.
void NotaFiscalVenda::novoRegistro()
{
    // The previous invoice may have been locked; its read-only columns are opened before the
    // defaults are written.
    LiberaEdicaoNota();
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    f("EMPRESA").setInt(empresa_);
    f("SERIE").setInt(serie_);
    f("CODIGO_NUMERICO").setInt(GerarNumeroAleatorio());
    // Comes from the last call of ProximoNumeroNota, so the callers ask for the number before they
    // append.
    f("NSU_NOTA_FISCAL").setDouble(ProximoNsu);
    f("EMISSAO").setDate(hoje());
    f("DATA_SAIDA").setDate(hoje());
    // These flags hold "2" for yes and "1" for no, so a new invoice starts with all four off.
    for (const char* c : {"NOTA_ENTRADA", "NOTA_FISCAL_PRODUTOR", "VENDA_A_CONSUMIDOR_FINAL", "CONSUMO_FINS_AGRICOLA"})
        f(c).setString(QStringLiteral("1"));
    f("MARCA").setString(cfg_.marca);
    f("ESPECIE").setString(cfg_.especie);
    f("STATUS").setString(status_nota::Pendente);
    f("STATUS_FATURAMENTO").setString(status_nota::Pendente);
    f("COMISSAO").setDouble(0);
    f("VALOR_IPI_DEVOLUCAO").setDouble(0);
    f("FINALIDADE_EMISSAO_NFE").setString(QStringLiteral("Normal"));
    f("FORMA_EMISSAO_NFE").setString(QStringLiteral("Normal"));
    // Model 55 is the electronic invoice. It applies when the company uses it and the invoice is
    // in its electronic series: with electronic series 1, an invoice in series 2 gets "01".
    f("MODELO_DOCUMENTO_FISCAL")
        .setString(cfg_.utilizaNfe && cfg_.serieNota == serie_ ? QStringLiteral("55") : QStringLiteral("01"));
    // Both rates start equal, so leaving the rate field without typing converts nothing. Starting
    // at 1 and not 0 also matters, because prices stored at rate 0 cannot be converted later.
    f("TAXA_CONVERSAO_DOLAR").setDouble(1);
    f("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(1);
    f("TOTAL").setDouble(0);
    // The instalment days start at 0 and not null, in DIAS_01 to DIAS_16.
    for (int i = 1; i <= 16; ++i)
        query1.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).setInt(0);
    for (int i = 0; i < 6; ++i)
        query1.field(QStringLiteral("OBSERVACAO_EXTRA_%1").arg(i + 1, 2, 10, QLatin1Char('0')))
            .setString(cfg_.observacoes[i]);
    // A new invoice has no tax added to its total yet; a value left from the previous invoice
    // would distort its first calculation.
    acrescimoGravado_ = 0;
}

// Prepares the screen for the next invoice: a positive number reopens that invoice, and anything
// else starts a new one. The shared document texts are emptied in both cases.
void NotaFiscalVenda::Limpar(int numeroDocumento)
{
    if (numeroDocumento > 0) {
        const int proximo = ProximoNumeroNota();
        Q_UNUSED(proximo);
        if (AbrirCabecalho(numeroDocumento)) {
            ModoInclusao = modo_inclusao::Gravada;
        } else {
            // Setting the parameter to 0 sends an unknown number into the branch for a new invoice
            // below.
            numeroDocumento = 0;
        }
    }
    if (numeroDocumento <= 0) {
        // The number is asked for before the append, because the same call supplies the NSU that
        // novoRegistro writes.
        const int numero = ProximoNumeroNota();
        // Number 0 is opened for its side effects: pending edits go, the columns open and query1
        // is ready to append. Its result is not needed.
        AbrirCabecalho(0);
        query1.append();
        // The number shown is the system's proposal, which lets the save take the next free one
        // instead of insisting on it.
        ModoInclusao = modo_inclusao::NumeroSistema;
        query1.field(QStringLiteral("NUMERO")).setInt(numero);
        abrirDetalhes();
        if (aoMudarCabecalho)
            aoMudarCabecalho();
    }
    // What follows is shared with the imports of orders and documents. Left in place, the
    // observations of one invoice would reach the next.
    NumeroDocumento = 0;
    EmImportacao = false;
    ObservacaoExtraPedidos.clear();
    ObservacaoPedidos.clear();
    importacao::LimparObservacaoTitulo();
    if (focar)
        focar(CampoNota::Numero);
}

// Finds one neighbour of the number typed and opens it. The callers give the comparison together
// with its ordering, since FIRST 1 takes the nearest invoice only when both point the same way.
// With invoices 10, 12 and 15 and 12 typed, previous gives 10, next gives 15 and nearest gives 12.
bool NotaFiscalVenda::navegarPara(const char* condicaoEOrdem, const QString& digitado)
{
    db::Query q(trgeral, QStringLiteral("SELECT FIRST 1 NUMERO FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND ") +
                             QLatin1String(condicaoEOrdem));
    q.setInt(QStringLiteral("EMPRESA"), empresa_);
    q.setInt(QStringLiteral("SERIE"), serie_);
    q.setInt(QStringLiteral("NUMERO"), lerInteiroCodigo(digitado));
    q.open();
    // With no invoice on that side the screen stays as it is.
    if (q.isEmpty() || q.field(0).asInt() <= 0)
        return false;
    AbrirEscolhida(q.field(0).asInt());
    return true;
}

bool NotaFiscalVenda::NavegarAnterior(const QString& digitado)
{
    return navegarPara("NUMERO < :NUMERO ORDER BY NUMERO DESC", digitado);
}

bool NotaFiscalVenda::NavegarProximo(const QString& digitado)
{
    return navegarPara("NUMERO > :NUMERO ORDER BY NUMERO", digitado);
}

// Takes the number typed if it exists, else the next lower one: with 10, 12 and 15 stored, 13
// opens 12. A number below 10 finds nothing and returns false.
bool NotaFiscalVenda::NavegarMaisProximo(const QString& digitado)
{
    return navegarPara("NUMERO <= :NUMERO ORDER BY NUMERO DESC", digitado);
}

// Opens the invoice picked in a lookup or found by navigation. If it has been deleted in the
// meantime, a new one is started.
void NotaFiscalVenda::AbrirEscolhida(int numero)
{
    if (!AbrirCabecalho(numero))
        Limpar();
    // This is set also when Limpar started a new row. Gravar notices a row still being inserted in
    // this mode and treats its number as the one shown.
    ModoInclusao = modo_inclusao::Gravada;
}

// Applies to new invoices; a stored one keeps its mode when the cursor enters the number. The next
// number is read again so that the rule can compare it with the one on screen.
void NotaFiscalVenda::NumeroEnter()
{
    if (query1.state() == db::DatasetState::Insert)
        ModoInclusao = modo_inclusao::AoEntrarNumero(ModoInclusao, query1.field(QStringLiteral("NUMERO")).asInt(),
                                                     ProximoNumeroNota());
}

// Only records that the user typed; what this means is decided when the field is left.
void NotaFiscalVenda::NumeroDigitado()
{
    ModoInclusao = modo_inclusao::AoDigitarNumero(ModoInclusao);
}

// Decides what leaving the number field does: show a stored invoice, keep the new one with its
// number, or start a new one under the number typed.
void NotaFiscalVenda::NumeroExit(const QString& texto)
{
    const int digitado = lerInteiroCodigo(texto);
    // Read before any append, because it also refreshes the NSU for the new row.
    const int proximo = ProximoNumeroNota();
    bool existe = false;
    // In mode NumeroMostrado nothing is looked up, because opening a header would throw away what
    // was already typed for the new invoice.
    if (ModoInclusao != modo_inclusao::NumeroMostrado)
        existe = AbrirCabecalho(digitado);
    // The question goes in as a function, so the rule decides whether it has to be asked at all.
    const auto saida = modo_inclusao::AoSairNumero(ModoInclusao, digitado, proximo, existe, [] { return PerguntarCadastroNovo(); });
    // Has to be worked out before ModoInclusao is replaced on the next line, as it depends on the
    // mode the field was left in.
    const bool numeroPassado = ModoInclusao == modo_inclusao::NumeroMostrado && query1.state() == db::DatasetState::Insert;
    ModoInclusao = saida.modo;
    // The stored invoice was already put on screen by AbrirCabecalho above.
    if (saida.acao == modo_inclusao::SaidaNumero::Acao::AbrirGravada)
        return;
    if (numeroPassado) {
        // Passing through the number of a new invoice without typing keeps
        // what the screen holds; only its numbering follows the exit.
        query1.field(QStringLiteral("NUMERO")).setInt(saida.numero);
        return;
    }
    // Clears the header, then appends a row under the number the rule gave. The items are reopened
    // afterwards so that they follow that number.
    AbrirCabecalho(0);
    query1.append();
    query1.field(QStringLiteral("NUMERO")).setInt(saida.numero);
    abrirDetalhes();
    if (aoMudarCabecalho)
        aoMudarCabecalho();
}

// Changes the working series and starts a new invoice in it. Returns false when the series is the
// electronic one and its version setting does not allow issuing.
bool NotaFiscalVenda::SerieExit(const QString& texto)
{
    // Passing through the series unchanged keeps what the screen holds: the
    // invoice just opened, or the number and fields typed for a new one.
    if (lerInteiroCodigo(texto) == serie_ && query1.isActive())
        return true;
    serie_ = lerInteiroCodigo(texto);
    SerieDocumento = QString::number(serie_);
    // Must come after serie_ has changed, because the next number belongs to the new series.
    const int numero = ProximoNumeroNota();
    if (cfg_.utilizaNfe && cfg_.serieNota == serie_ && !cfg_.utilizaNfeVersao20) {
        QString fone;
        // The phone number is optional: without an open and filled query the message goes out with
        // that part empty.
        if (dm && dm->qrsoftware_house && dm->qrsoftware_house->isActive() && !dm->qrsoftware_house->isEmpty())
            fone = dm->qrsoftware_house->field(QStringLiteral("FONE_01")).asString();
        MensagemAtencao(QStringLiteral("O Sistema Detectou que a Nota Fiscal Eletrônica não está Configurada para a "
                                       "Versão 2.0\r\rFavor Entrar em Contato pelo Aplicativo Suporte Kelmaris ou "
                                       "pelo Telefone: ") +
                        fone + QStringLiteral("."));
        return false;
    }
    AbrirCabecalho(0);
    query1.append();
    query1.field(QStringLiteral("NUMERO")).setInt(numero);
    // The number counts as shown, so leaving the number field next keeps this row instead of
    // looking the number up.
    ModoInclusao = modo_inclusao::NumeroMostrado;
    abrirDetalhes();
    if (aoMudarCabecalho)
        aoMudarCabecalho();
    return true;
}

// ---- Lock and kind ------------------------------------------------------

void NotaFiscalVenda::camposAbertos(bool travar)
{
    // Opens or closes the header columns in two ways at once: by the columns the UPDATE writes and
    // by the read-only flag of each field.
    const QStringList& abertas = ColunasAbertasNotaBloqueada();
    // A locked invoice writes only the columns left open to it.
    query1.setModifySql(travar ? registro_nota::sqlAlteracao(abertas) : registro_nota::sqlAlteracao());
    for (const QString& c : registro_nota::nomesColunas()) {
        // The key columns are passed over; whether they can be written does not change with the
        // lock.
        if (c == QLatin1String("EMPRESA") || c == QLatin1String("SERIE") || c == QLatin1String("NUMERO"))
            continue;
        query1.setFieldReadOnly(c, travar && !abertas.contains(c));
    }
}

// Reads the status stored in the database while locking the row in trnota, so it cannot change
// before the commit or rollback. No value means the invoice is gone, which callers can tell from a
// blank status.
std::optional<QString> NotaFiscalVenda::statusTravado(int numero)
{
    const auto q = repeticao::abrirComTrava(
        trnota, QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa_);
            p.setInt(QStringLiteral("S"), serie_);
            p.setInt(QStringLiteral("N"), numero);
        },
        QStringLiteral("Nota Fiscal %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    return q->field(0).asString();
}

// Gives the reason why the items may not change, or an empty text when they may. It asks the
// database and not the header on screen, because another station may have issued the invoice since
// it was opened. A missing row is tested as a blank status.
QString NotaFiscalVenda::RecusaItensNotaTravada()
{
    const QString status =
        statusTravado(query1.field(QStringLiteral("NUMERO")).asInt()).value_or(QString()).trimmed();
    if (!status_nota::Bloqueia(status))
        return {};
    return QStringLiteral("Nota Fiscal %1. Impossível alterar os itens da referida Nota Fiscal.").arg(status);
}

// The columns and NotaEditavel have to change together: the database layer follows the columns,
// while the methods here test the flag.
void NotaFiscalVenda::LiberaEdicaoNota()
{
    camposAbertos(false);
    NotaEditavel = true;
}

// Counterpart of LiberaEdicaoNota; only the columns of ColunasAbertasNotaBloqueada stay open.
void NotaFiscalVenda::BloqueiaEdicaoNota()
{
    camposAbertos(true);
    NotaEditavel = false;
}

// Returns the shared qrnatureza_ and not a query of the caller's own. The next call replaces the
// row behind every reference handed out before, so read what you need first or open again. An
// unknown code gives an empty query, which callers test before reading fields.
db::Query& NotaFiscalVenda::AbrirNaturezaOperacao(const QString& codigo)
{
    trgeral.ensureActive();
    qrnatureza_.close();
    qrnatureza_.setInt(QStringLiteral("EMPRESA"), empresa_);
    qrnatureza_.setString(QStringLiteral("NATUREZA"), codigo);
    qrnatureza_.open();
    return qrnatureza_;
}

// Collects the traits of the invoice and lets the free function of the same name decide the
// layout. With no header on screen only the dollar setting is filled in.
AjusteTela NotaFiscalVenda::AjustaTelaTipoNota()
{
    TipoNota t;
    if (query1.isActive() && !query1.isEmpty()) {
        auto& n = AbrirNaturezaOperacao(query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
        t.importacao = query1.field(QStringLiteral("NOTA_FISCAL_IMPORTACAO")).asString() == QLatin1String("2");
        t.exportacao = query1.field(QStringLiteral("NOTA_FISCAL_EXPORTACAO")).asString() == QLatin1String("2");
        t.complementar = query1.field(QStringLiteral("FINALIDADE_EMISSAO_NFE")).asString() == QLatin1String("Complementar");
        // The empty test comes first because a nature without a row has no field to read.
        t.impostoManualNatureza =
            !n.isEmpty() && n.field(QStringLiteral("UTILIZA_IMPOSTO_MANUAL")).asString() == QLatin1String("2");
    }
    t.usaTaxaDolar = cfg_.usaTaxaDolar;
    return ::AjustaTelaTipoNota(t);
}

// True for a customer of another Brazilian state. For a company in SP, MG gives true, while SP, a
// blank state and "EX" (abroad) give false. It reads the header, so ESTADO_CLIENTE must be filled
// before it is asked.
bool NotaFiscalVenda::ClienteInterestadual() const
{
    const QString e = query1.field(QStringLiteral("ESTADO_CLIENTE")).asString();
    return e != cfg_.estado && !e.trimmed().isEmpty() && e != QLatin1String("EX");
}

// Gathers nature, customer and states for the rule of the same name and shows its message. It
// moves the shared nature query, so references taken before the call point to this code's row
// afterwards.
bool NotaFiscalVenda::ValidaNaturezaOperacao(const QString& codigo)
{
    DadosValidacaoNatureza d;
    d.codigo = codigo;
    d.naturezaExiste = !AbrirNaturezaOperacao(codigo).isEmpty();
    d.notaEntrada = query1.field(QStringLiteral("NOTA_ENTRADA")).asString() == QLatin1String("2");
    d.estadoEmpresa = cfg_.estado;
    // The states come from the customer register and not from the copies in the header. When the
    // customer does not exist they stay empty and clienteExiste tells the rule so.
    auto c = lerCliente(query1.field(QStringLiteral("CLIENTE")).asInt());
    d.clienteExiste = !c->isEmpty();
    if (d.clienteExiste) {
        d.nomeCliente = c->field(QStringLiteral("NOME")).asString();
        d.estadoCliente = c->field(QStringLiteral("ESTADO")).asString();
        d.estadoEntrega = c->field(QStringLiteral("ESTADO_ENTREGA")).asString();
    }
    const QString m = ::ValidaNaturezaOperacao(d);
    if (!m.isEmpty()) {
        MensagemAtencao(m);
        return false;
    }
    return true;
}

// ---- Save ---------------------------------------------------------------

bool NotaFiscalVenda::pararGravacao(CampoNota campo)
{
    // The false returned lets each check in the save show its message, place the cursor and stop
    // in a single statement.
    if (focar)
        focar(campo);
    return false;
}

// Recalculates what depends on other columns just before the header is stored. The order counts:
// first the total, then the producer's fund that is a share of it, and last the LAST_ copies of
// the finished values.
void NotaFiscalVenda::regrasAntesGravar()
{
    // A locked invoice keeps these values as they were issued, and its columns are closed anyway.
    if (!NotaEditavel)
        return;
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // A complementary invoice gets situation 6, any other purpose 0.
    f("SITUACAO_DOCUMENTO_FISCAL").setInt(f("FINALIDADE_EMISSAO_NFE").asString() == QLatin1String("Complementar") ? 6 : 0);
    // Both columns are emptied and built again below, so a text that no longer applies does not
    // survive from an earlier save.
    f("LEGISLACAO").setNull();
    f("OBSERVACAO_LEGISLACAO").setNull();
    auto cliente = lerCliente(f("CLIENTE").asInt());
    // This reference is used down to the ICMS credit flag further below; do not open another
    // nature in between.
    auto& n = AbrirNaturezaOperacao(f("NATUREZA_OPERACAO").asString());
    // A missing nature answers no to every flag.
    auto flagNatureza = [&n](const char* c) {
        return !n.isEmpty() && n.field(QString::fromLatin1(c)).asString() == QLatin1String("2");
    };

    DadosTotalNota t;
    t.importacao = f("NOTA_FISCAL_IMPORTACAO").asString() == QLatin1String("2");
    t.total = f("TOTAL").asDouble();
    t.totalProduto = f("TOTAL_PRODUTO").asDouble();
    t.impostoImportacao = f("VALOR_IMPOSTO_IMPORTACAO").asDouble();
    t.valorIpi = f("VALOR_IPI").asDouble();
    t.frete = f("VALOR_FRETE").asDouble();
    t.seguro = f("VALOR_SEGURO").asDouble();
    t.despesa = f("VALOR_DESPESA").asDouble();
    t.desconto = f("VALOR_DESCONTO").asDouble();
    // The LAST_ values are those of the previous save. Given beside the current ones, they show
    // what changed in freight, insurance, expenses and discount since then.
    t.lastFrete = f("LAST_VALOR_FRETE").asDouble();
    t.lastSeguro = f("LAST_VALOR_SEGURO").asDouble();
    t.lastDespesa = f("LAST_VALOR_DESPESA").asDouble();
    t.lastDesconto = f("LAST_VALOR_DESCONTO").asDouble();
    t.somaIcms = flagNatureza("SOMA_ICMS_TOTAL_NOTA");
    t.somaPisCofins = flagNatureza("SOMA_PIS_COFINS_TOTAL_NOTA");
    t.valorIcms = f("VALOR_ICMS").asDouble();
    t.valorPis = f("VALOR_PIS").asDouble();
    t.valorCofins = f("VALOR_COFINS").asDouble();
    // The tax that the stored total already contains, so the calculation can tell it from the tax
    // to be added now.
    t.acrescimoAnterior = acrescimoGravado_;
    const TotalNota total = CalcularTotalNota(t);
    f("TOTAL").setDouble(total.total);
    // Has to be renewed together with TOTAL, because the next post of the same header takes it as
    // the earlier addition.
    acrescimoGravado_ = total.acrescimo;

    DadosSimples ds;
    ds.simplesNacional = cfg_.simplesNacional;
    // Without a customer row the classification is empty, and the customer does not count as one
    // from outside the state.
    ds.enquadramentoCliente = cliente->isEmpty() ? QString() : cliente->field(QStringLiteral("ENQUADRAMENTO_TRIBUTARIO")).asString();
    ds.aliquotaSimples = cfg_.aliquotaSimples;
    ds.aliquotaSimplesForaEstado = cfg_.aliquotaSimplesForaEstado;
    ds.naturezaCreditaIcms = flagNatureza("CREDITO_DEBITO_ICMS");
    ds.clienteForaEstado = !cliente->isEmpty() && cliente->field(QStringLiteral("ESTADO")).asString() != cfg_.estado;
    ds.valorDebitoIcms = f("VALOR_DEBITO_ICMS").asDouble();
    const QString simples = TextoSimplesNacional(ds);
    if (!simples.isEmpty())
        f("OBSERVACAO_LEGISLACAO").setString(simples);
    // The texts are written only when the rule gives any. They then replace whatever extra
    // observations 02 and 03 held.
    if (auto textos = TextosIcmsAntecipado(f("BASE_SUBSTITUICAO_OBSERVACAO").asDouble(),
                                           f("VALOR_SUBSTITUICAO_OBSERVACAO").asDouble())) {
        f("OBSERVACAO_EXTRA_02").setString(textos->first);
        f("OBSERVACAO_EXTRA_03").setString(textos->second);
    }
    // Comes after the Simples text on purpose: a customer with a legislation text of its own
    // replaces it, and otherwise the Simples text stays.
    if (!cliente->isEmpty() && !vazioNota(cliente->field(QStringLiteral("OBSERVACAO_LEGISLACAO")))) {
        f("LEGISLACAO").setValue(cliente->field(QStringLiteral("LEGISLACAO")).value());
        f("OBSERVACAO_LEGISLACAO").setString(cliente->field(QStringLiteral("OBSERVACAO_LEGISLACAO")).asString());
    }
    // The producer's fund is a percentage of the total just calculated: 1000.00 at 1.5 percent
    // gives 15.00. It is 0 for invoices that are not a producer's and for a total of 0 or less.
    if (f("NOTA_FISCAL_PRODUTOR").asString() != QLatin1String("2"))
        f("VALOR_PRODUTOR").setDouble(0);
    else
        f("VALOR_PRODUTOR").setDouble(f("TOTAL").asDouble() > 0
                                          ? os::roundHalfAway(f("TOTAL").asDouble() / 100 * cfg_.percentualFundoRural, 2)
                                          : 0.0);
    // Taken at the end, so they hold exactly what this post stores. The nature's copy is also what
    // later stops Gravar from accepting another nature.
    for (const char* c : {"VALOR_FRETE", "VALOR_DESPESA", "VALOR_SEGURO", "VALOR_DESCONTO", "NATUREZA_OPERACAO",
                          "VALOR_PRODUTOR"})
        query1.field(QStringLiteral("LAST_") + QString::fromLatin1(c)).setValue(f(c).value());
    if (f("QUANTIDADE").asDouble() < 0)
        f("QUANTIDADE").setDouble(0);
}

// Checks and stores the header, then passes its shared values on to the items. With completa false
// it skips the questions, the income tax withholding, the XML check and the clearing of the
// screen, which suits a header stored so that items can be added. False means it stopped, in the
// last stage with the header already stored.
bool NotaFiscalVenda::Gravar(bool completa)
{
    TituloTelaAtiva = QStringLiteral("Emissão da Nota Fiscal...");
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // The question comes before any change, so declining it leaves the invoice untouched.
    if (completa) {
        if (!perguntarNaturezasSemDuplicata())
            return false;
        // A locked invoice keeps its stored withholding (its columns are closed).
        if (NotaEditavel)
            calcularRetencaoIr();
    }
    const QString status = f("STATUS").asString();
    // Refused statuses are sent back to what is stored, which also drops the changes on screen.
    if (status_nota::RecusaGravacao(status)) {
        MensagemAtencao(QStringLiteral("Nota Fiscal ") + status + QStringLiteral(". Impossível alterar a referida Nota Fiscal."));
        AbrirCabecalho(f("NUMERO").asInt());
        return pararGravacao(CampoNota::Numero);
    }
    if (f("CLIENTE").asInt() <= 0) {
        // The empty text is passed deliberately, because a code of 0 would not look empty; the
        // function then gives its usual message for a required field.
        CampoTextoObrigatorio(QString(), QStringLiteral("Cliente da Nota Fiscal"));
        return pararGravacao(CampoNota::Cliente);
    }
    // An empty date and one that does not form a real day are both refused.
    if (f("EMISSAO").isNull() || !f("EMISSAO").asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        return pararGravacao(CampoNota::Emissao);
    }
    if (CampoTextoObrigatorio(f("NATUREZA_OPERACAO").asString(), QStringLiteral("Natureza de Operação da Nota Fiscal")))
        return pararGravacao(CampoNota::Natureza);
    const QString natureza = f("NATUREZA_OPERACAO").asString();
    const QString lastNatureza = f("LAST_NATUREZA_OPERACAO").asString();
    // The nature is free until the first save has put it in LAST_NATUREZA_OPERACAO. From then on a
    // different one is refused.
    if (natureza != lastNatureza && !lastNatureza.trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Impossível alterar a Natureza de Operação da Nota Fiscal. Verifique..."));
        return pararGravacao(CampoNota::Natureza);
    }
    // A locked invoice skips these checks: it cannot change nature or customer, and a register
    // changed later should not block what is still open on it.
    if (NotaEditavel) {
        // A nature or a customer removed since they were chosen is not stored.
        if (AbrirNaturezaOperacao(natureza).isEmpty()) {
            MensagemAtencao(QStringLiteral("Natureza de Operação ") + natureza +
                            QStringLiteral(" não Cadastrada. Verifique..."));
            return pararGravacao(CampoNota::Natureza);
        }
        if (lerCliente(f("CLIENTE").asInt())->isEmpty()) {
            MensagemAtencao(QStringLiteral("Cliente ") + f("CLIENTE").asString() +
                            QStringLiteral(" não Cadastrado. Verifique..."));
            return pararGravacao(CampoNota::Cliente);
        }
        if (!ValidaNaturezaOperacao(natureza))
            return pararGravacao(CampoNota::Natureza);
    }
    // Checked on locked invoices too, since the representative is one of the columns that stay
    // open on them.
    if (f("REPRESENTANTE").asInt() <= 0) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Representante da Nota Fiscal"));
        return pararGravacao(CampoNota::Representante);
    }
    // A committed commission is checked again against what is stored.
    if (!comissaoEmpenhadaMantida())
        return pararGravacao(CampoNota::Representante);
    // An import invoice needs its customs data; the checks stop at the first one missing.
    if (f("NOTA_FISCAL_IMPORTACAO").asString() == QLatin1String("2")) {
        // Each line fills either rotulo or mensagem, and that choice decides how the column is
        // tested.
        struct ExigeImportacao {
            // Header column that has to be filled.
            const char* coluna;
            // Set for text columns: the name used in the standard message for a required field.
            const char* rotulo;
            // Set for dates and amounts: the full message shown when the value is missing.
            const char* mensagem;
        };
        const ExigeImportacao exige[] = {
            {"NUMERO_DOCUMENTO_IMPORTACAO", "Nº Documento (DI/DSI/DA)", nullptr},
            {"DATA_REGISTRO_IMPORTACAO", nullptr, "Data do (DI/DSI/DA) não Informado ou Inválido. Verifique..."},
            {"LOCAL_DESEMBARACO_IMPORTACAO", "Local de Desembaraço", nullptr},
            {"UF_DESEMBARACO_IMPORTACAO", "UF de Desembaraço", nullptr},
            {"DATA_DESEMBARACO_IMPORTACAO", nullptr,
             "Data do Desembaraço da Importação não Informado ou Inválido. Verifique..."},
            {"TOTAL_IMPORTACAO_INVOICE", nullptr, "Total da Invoice da Importação não Informado ou Inválido. Verifique..."},
            {"TOTAL_IMPORTACAO_REAL", nullptr, "Total da Importação em Reais não Informado ou Inválido. Verifique..."},
        };
        for (const auto& e : exige) {
            const db::Field c = f(e.coluna);
            bool falta;
            if (e.rotulo) {
                falta = CampoTextoObrigatorio(c.asString(), QString::fromUtf8(e.rotulo));
            } else {
                // Columns checked by message are amounts or dates. An amount has to be above 0, so
                // 0.00 counts as missing, and any other type has to hold a valid date.
                falta = c.type() == db::FieldType::Double ? !(c.asDouble() > 0) : (c.isNull() || !c.asDate().isValid());
                if (falta)
                    MensagemAtencao(QString::fromUtf8(e.mensagem));
            }
            if (falta)
                return pararGravacao(CampoNota::Importacao);
        }
    }
    if (f("NUMERO").asInt() <= 0) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Número da Nota Fiscal"));
        return pararGravacao(CampoNota::Numero);
    }
    // The XML check comes last because it reads the items and needs the basic fields already in
    // order.
    if (completa && !ValidaGeracaoXml())
        return false;
    // The checks above may have left the header out of edit state, and the post below needs it in
    // edit.
    editar();
    // The items follow a changed header rate once the header is stored.
    const bool aliquotaAlterada = f("ALIQUOTA_ICMS").value() != f("LAST_ALIQUOTA_ICMS").value();
    // These log texts are shared variables that GravarLogSistemaAtual uses after the commit. They
    // are filled here while the row is at hand.
    ReferenciaLog = QStringLiteral("Nota Fiscal..: ") + f("SERIE").asString() + QStringLiteral(" / ") + f("NUMERO").asString();
    ObservacaoLog = f("NOME_CLIENTE").asString() + QStringLiteral(" ( ") + f("CLIENTE").asString() + QStringLiteral(" )");
    // A row not stored yet is inserted, under the number typed when no mode says otherwise.
    if (query1.state() == db::DatasetState::Insert && ModoInclusao == modo_inclusao::Gravada)
        ModoInclusao = modo_inclusao::NumeroMostrado;
    // The row exists, so the post updates it under its own number and no numbering is involved.
    if (ModoInclusao == modo_inclusao::Gravada) {
        StatusLog = QStringLiteral("Alteração");
        try {
            query1.post();
        } catch (const db::Error& e) {
            // Only a duplicate key has a meaning the user can act on; other database errors go on
            // to the caller unchanged.
            if (!e.isUniqueViolation())
                throw;
            MensagemAtencao(QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. "
                                           "Verifique..."));
            // Undoes what this transaction wrote but keeps it usable, and the abort then ends the
            // action without a second message.
            trnota.rollbackRetaining();
            throw ui::SilentAbort();
        }
    } else {
        StatusLog = QStringLiteral("Inclusão");
        // Kept before the insert, since NUMERO is overwritten if another number has to be used.
        const int mostrado = f("NUMERO").asInt();
        // A number the user was shown is requested as such, while 0 leaves the choice to the
        // numbering. The function then calls back with the number and NSU to use. If 120 was shown
        // but taken and 121 was given, the message names both.
        const InclusaoNota r = InserirNotaNumerada(
            trnota, escopo(), ModoInclusao == modo_inclusao::NumeroMostrado ? mostrado : 0,
            [&](int numero, double nsu) {
                // The callback makes sure the row can be written before it fills in the key.
                if (!query1.isEditing())
                    query1.edit();
                f("EMPRESA").setInt(empresa_);
                f("SERIE").setInt(serie_);
                f("NUMERO").setInt(numero);
                f("NSU_NOTA_FISCAL").setDouble(nsu);
                // The hook gets the same transaction, so what it writes is committed or undone
                // together with the header.
                if (aoNumerarCabecalho)
                    aoNumerarCabecalho(trnota);
                query1.post();
            });
        if (r.renumerada)
            MensagemAtencao(QStringLiteral("O número %1 já estava em uso. A Nota Fiscal foi gravada com o número %2.")
                                .arg(mostrado)
                                .arg(r.numero));
        // Built again because the number may have changed since the first version of this text.
        ReferenciaLog = QStringLiteral("Nota Fiscal..: ") + f("SERIE").asString() + QStringLiteral(" / ") + f("NUMERO").asString();
        // The row now exists, so another save from this screen has to update it instead of
        // inserting it a second time.
        ModoInclusao = modo_inclusao::Gravada;
    }
    // The header is committed before the items are touched, so an item refused later does not undo
    // it.
    trnota.commitRetaining();
    try {
        GravarLogSistemaAtual();
    } catch (const std::exception&) {
        // The history never undoes a stored invoice.
    }
    // The post ended the edit state, and the copies below need it again.
    query1.edit();
    // The copies of what is now stored.
    f("LAST_CLIENTE").setValue(f("CLIENTE").value());
    // From here on EscolherRepresentante and the commission checks treat this one as the stored
    // representative.
    f("LAST_REPRESENTANTE").setValue(f("REPRESENTANTE").value());
    // A locked invoice does not spread values again, because its items were issued with the shares
    // they have.
    if (NotaEditavel) {
        f("LAST_ALIQUOTA_ICMS").setValue(f("ALIQUOTA_ICMS").value());
        // The header is stored, but an item refused its share: a stop, so
        // nothing goes on with shares not all stored.
        if (!ratearValoresItens(aliquotaAlterada)) {
            abrirDetalhes();
            return false;
        }
    }
    // The item list is read again, since the spreading changed taxes and totals. A partial save
    // ends here and leaves the invoice on screen.
    abrirDetalhes();
    if (!completa)
        return true;
    // A follow-up that returns false keeps the invoice on screen. The result is still true because
    // everything was stored.
    if (seguimentoGravacao && !seguimentoGravacao())
        return true;
    NumeroDocumento = 0;
    // After a complete save the screen goes on to the next new invoice.
    Limpar();
    return true;
}

// Looks for items whose nature generates no titles ("1") and asks whether to go on. Without such
// items the question comes back empty, nothing is asked and the save continues.
bool NotaFiscalVenda::perguntarNaturezasSemDuplicata()
{
    db::Query q(trnota, QStringLiteral("SELECT I.PRODUTO FROM IT_NOTA I JOIN NATUREZA_OPERACAO N ON (N.EMPRESA = "
                                       "I.EMPRESA AND N.CADASTRO = I.NATUREZA_OPERACAO) WHERE I.EMPRESA = :E AND "
                                       "I.SERIE = :S AND I.NUMERO = :N AND N.GERA_DUPLICATA = '1' ORDER BY I.SEQ"));
    trnota.ensureActive();
    q.setInt(QStringLiteral("E"), empresa_);
    q.setInt(QStringLiteral("S"), serie_);
    q.setInt(QStringLiteral("N"), query1.field(QStringLiteral("NUMERO")).asInt());
    q.open();
    QStringList produtos;
    for (; !q.eof(); q.next())
        produtos << q.field(0).asString();
    const QString pergunta = PerguntaNaturezasSemDuplicata(produtos);
    return pergunta.isEmpty() || Confirmar(pergunta);
}

// Adds up the items whose nature withholds income tax and stores base and value in the header. The
// query is skipped when the company has no percentage, but both columns are still written, so
// values from an earlier setting do not remain.
void NotaFiscalVenda::calcularRetencaoIr()
{
    double soma = 0;
    if (cfg_.percentualRetencaoIr > 0) {
        trnota.ensureActive();
        db::Query q(trnota, QStringLiteral("SELECT SUM(I.TOTAL) FROM IT_NOTA I JOIN NATUREZA_OPERACAO N ON (N.EMPRESA = "
                                           "I.EMPRESA AND N.CADASTRO = I.NATUREZA_OPERACAO) WHERE I.EMPRESA = :E AND "
                                           "I.SERIE = :S AND I.NUMERO = :N AND N.RETENCAO_IR = '2'"));
        q.setInt(QStringLiteral("E"), empresa_);
        q.setInt(QStringLiteral("S"), serie_);
        q.setInt(QStringLiteral("N"), query1.field(QStringLiteral("NUMERO")).asInt());
        q.open();
        // SUM over no items gives a row with null, which reads as 0.
        soma = q.field(0).asDouble();
    }
    const RetencaoIr r = CalcularRetencaoIr(soma, cfg_.percentualRetencaoIr);
    editar();
    query1.field(QStringLiteral("BASE_RETENCAO_IR")).setDouble(r.base);
    query1.field(QStringLiteral("VALOR_RETENCAO_IR")).setDouble(r.valor);
}

// Divides discount, freight, insurance, expenses and the producer's fund among the items and saves
// each item again. It needs a stored header, because the items and their totals are read from the
// database. False means an item was refused and the remaining ones were not saved.
bool NotaFiscalVenda::ratearValoresItens(bool aliquotaAlterada)
{
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    const int numero = f("NUMERO").asInt();
    QList<int> seqs;
    QVector<double> totais;
    {
        // The block closes this query before the loop starts to change the same rows.
        db::Query q(trnota, QStringLiteral("SELECT SEQ, TOTAL FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND "
                                           "NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), empresa_);
        q.setInt(QStringLiteral("S"), serie_);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        for (; !q.eof(); q.next()) {
            seqs << q.field(0).asInt();
            totais << q.field(1).asDouble();
        }
    }
    // The four amounts stand in the order discount, freight, insurance, expenses. The column names
    // in rateados follow the same order, and changing one list alone would put freight in the
    // column of another amount.
    const QVector<RateioItem> rateio = RatearValoresCabecalho(
        totais, f("TOTAL_PRODUTO").asDouble(),
        {f("VALOR_DESCONTO").asDouble(), f("VALOR_FRETE").asDouble(), f("VALOR_SEGURO").asDouble(),
         f("VALOR_DESPESA").asDouble()},
        f("VALOR_PRODUTOR").asDouble());
    const double aliquota = os::roundHalfAway(f("ALIQUOTA_ICMS").asDouble(), 2);
    itens_nota::ParametrosItemNota p = itens_nota::ParametrosItemNota::daEmpresaAtual();
    // The item save has to know whether an import is running, as the flag belongs to the screen
    // and not to the company's parameters.
    p.emImportacao = EmImportacao;
    const char* rateados[4] = {"VALOR_DESCONTO_RATEADO", "VALOR_FRETE_RATEADO", "VALOR_SEGURO_RATEADO",
                               "VALOR_DESPESA_RATEADO"};
    // Sums of the three interstate tax shares of the items, for the header.
    double somas[3] = {0, 0, 0};
    const char* partilha[3] = {"VALOR_FCP_DESTINO", "VALOR_ICMS_INTER_ORIGEM", "VALOR_ICMS_INTER_DESTINO"};
    // Each item is stored again through the item save, so its taxes follow
    // its new shares and rate.
    for (int i = 0; i < seqs.size(); ++i) {
        // Each item is read just before it is saved, so it carries all its stored columns and not
        // only the shares. One that has gone meanwhile is skipped; index i still matches, because
        // rateio was built from the same list.
        std::optional<QVariantMap> item = itens_nota::LerItemNota(trnota, empresa_, serie_, numero, seqs[i]);
        if (!item)
            continue;
        // The header rate replaces the item's own rate only if it was changed. Otherwise an item
        // given a different rate keeps it.
        if (aliquotaAlterada)
            item->insert(QStringLiteral("ALIQUOTA_ICMS"), aliquota);
        for (int h = 0; h < 4; ++h)
            item->insert(QString::fromLatin1(rateados[h]), rateio[i].parcelas[static_cast<size_t>(h)]);
        item->insert(QStringLiteral("VALOR_PRODUTOR_RATEADO"), rateio[i].produtor);
        const itens_nota::ResultadoItemNota r = itens_nota::GravarItemNota(
            trnota, empresa_, serie_, numero, *item, p, [](const QString& m) { return Confirmar(m); });
        if (r.recusa) {
            MensagemAtencao(mensagemRecusaItem(*r.recusa, *item));
            // Items saved before this one already changed the stored totals, so the header is read
            // again before stopping.
            RelerCabecalho();
            return false;
        }
        // Read after the save, when the map holds the item's recalculated values.
        for (int k = 0; k < 3; ++k)
            somas[k] += item->value(QString::fromLatin1(partilha[k])).toDouble();
    }
    // The item saves wrote new totals into the stored header. Posting the old copy in query1 would
    // put the former totals back, so it is read first and only then changed.
    RelerCabecalho();
    if (!query1.isEditing())
        query1.edit();
    f("LAST_ALIQUOTA_ICMS").setValue(f("ALIQUOTA_ICMS").value());
    // Rounding comes after the sum, so three shares of 0.333 give 1.00 and not 0.99.
    for (int k = 0; k < 3; ++k)
        f(partilha[k]).setDouble(os::roundHalfAway(somas[k], 2));
    // This post runs regrasAntesGravar once more, now over the totals left by the items.
    query1.post();
    trnota.commitRetaining();
    query1.edit();
    return true;
}

// True when the invoice on screen belongs to the electronic series. It goes by the series in the
// header row, not by the working series.
bool NotaFiscalVenda::CaminhoEletronico() const
{
    return cfg_.utilizaNfe && query1.isActive() && query1.field(QStringLiteral("SERIE")).asInt() == cfg_.serieNota;
}

// Checks whether the electronic invoice could be generated. The header goes in as it stands on
// screen, unsaved changes included, because the check runs before the post. The rest is looked up
// by company, series and number in trnota.
bool NotaFiscalVenda::ValidaGeracaoXml()
{
    QVariantMap cabecalho;
    for (int i = 0; i < query1.fieldCount(); ++i)
        cabecalho.insert(query1.field(i).name(), query1.field(i).value());
    const db::Field scan = query1.field(QStringLiteral("DATA_ENTRADA_NFE_SCAN"));
    const QString dataScan = scan.asDateText();
    trnota.ensureActive();
    const geracao_nota::DadosGeracao d = geracao_nota::LerDadosGeracao(
        trnota, empresa_, serie_, query1.field(QStringLiteral("NUMERO")).asInt(), dataScan, cabecalho);
    const auto falha = geracao_nota::ValidaGeracaoXml(d, [](const QString& m) { return Confirmar(m); });
    if (!falha)
        return true;
    // A failure may come without text; the cursor still goes to the field concerned and the save
    // stops.
    if (!falha->mensagem.isEmpty())
        MensagemAtencao(falha->mensagem);
    if (focarColuna)
        focarColuna(falha->aba, falha->campo);
    return false;
}

// Finds the representative and the nature, applies the commission rule and talks to the user. The
// result has three meanings: the percentage itself when it is accepted, 0 when it is refused, and
// no value when the former percentage should stay.
std::optional<double> ValidaComissaoRepresentante(db::Transaction& tr, int empresa, int representante,
                                                  const QString& natureza, double comissao)
{
    tr.ensureActive();
    std::optional<RepresentanteComissao> rep;
    db::Query r(tr, QStringLiteral("SELECT CADASTRO, NOME, COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    r.setInt(QStringLiteral("E"), empresa);
    r.setInt(QStringLiteral("C"), representante);
    r.open();
    // A representative or nature that does not exist is passed on as absent, so the rule can
    // decide on it instead of reading an empty row.
    if (!r.isEmpty())
        rep = RepresentanteComissao{r.field(0).asInt(), r.field(1).asString(), r.field(2).asDouble()};
    std::optional<NaturezaComissao> nat;
    db::Query n(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = "
                                   ":E AND CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), empresa);
    n.setString(QStringLiteral("C"), natureza);
    n.open();
    if (!n.isEmpty())
        nat = NaturezaComissao{n.field(0).asString(), n.field(1).asString(), n.field(2).asString()};
    const DecisaoComissao d = ValidarComissaoRepresentante(rep, nat, comissao);
    switch (d.tipo) {
    case DecisaoComissao::Tipo::Aceita:
        return comissao;
    case DecisaoComissao::Tipo::Recusada:
        MensagemAtencao(d.mensagem);
        return 0.0;
    case DecisaoComissao::Tipo::Perguntar:
        // Yes to the question means going back to the former percentage, and no keeps the one
        // typed.
        if (Confirmar(d.mensagem))
            return std::nullopt;
        return comissao;
    }
    return comissao;
}

// ---- Delete -------------------------------------------------------------

void NotaFiscalVenda::Excluir()
{
    // Deletes a pending invoice with everything tied to it. First come the status checks and the
    // question, outside the deletion. Then, in one transaction, it tests cheques, commissions, the
    // locked status and the payments, undoes the titles and the stock, and removes the rows. Each
    // refusal gives its reason and leaves the invoice stored; other errors are rolled back and
    // passed on.
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // Only a pending invoice goes; the status is tested on the copy shown, on
    // the header read again and, under its lock, where it is deleted.
    auto recusaStatus = [this](const QString& status) {
        // The answer false means that nothing stands in the way. For any other status the edit is
        // cancelled and the reason shown.
        if (status == status_nota::Pendente)
            return false;
        MensagemAtencao(QStringLiteral("Nota Fiscal ") + status + QStringLiteral(". Impossível excluir a referida Nota Fiscal."));
        if (query1.isEditing())
            query1.cancel();
        if (cancelarDetalhes)
            cancelarDetalhes();
        if (focar)
            focar(CampoNota::Numero);
        return true;
    };
    if (recusaStatus(f("STATUS").asString()))
        return;
    // Number and state are noted here, because the reopening below replaces the row they come
    // from.
    const int numero = f("NUMERO").asInt();
    const bool nova = query1.state() == db::DatasetState::Insert;
    const QString naoDefinido = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
    // A row not stored yet has nothing to delete, so it is only cleared from the screen.
    if (nova) {
        Limpar();
        MensagemAtencao(naoDefinido);
        return;
    }
    SerieDocumento = QString::number(serie_);
    // Reading the invoice again drops unsaved changes, so the deletion works with the customer and
    // status that are stored.
    if (!AbrirCabecalho(numero)) {
        MensagemAtencao(naoDefinido);
        if (focar)
            focar(CampoNota::Numero);
        return;
    }
    if (recusaStatus(f("STATUS").asString()))
        return;
    // The titles were created for the customer of the last save, so that copy is used to find
    // them.
    const int cliente = f("LAST_CLIENTE").asInt();
    // Payments on its titles, or on its instalments before the authorisation,
    // go with it only past the password deleting a paid title asks. The
    // customer's titles and the instalments are counted apart: both are
    // counted again under their locks where they are deleted.
    struct {
        // Payments on titles of this customer, payments on titles of the same invoice number under
        // another customer, and payments on the invoice's own instalments.
        int titulos = 0, outros = 0, parcelas = 0;
    } pagamentos;
    {
        trnota.ensureActive();
        // RDB$DATABASE has exactly one row, so the three counts come back together in a single
        // row.
        db::Query q(trnota, QStringLiteral(
                                "SELECT (SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND "
                                "NUMERO = :N AND SERIE = :S AND CLIENTE = :C), (SELECT COUNT(*) FROM IT_RECEBER WHERE "
                                "EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N AND SERIE = :S AND CLIENTE <> :C), "
                                "(SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E AND DOCUMENTO = "
                                "'NF' AND NUMERO = :N AND SERIE = :S) FROM RDB$DATABASE"));
        q.setInt(QStringLiteral("E"), empresa_);
        q.setInt(QStringLiteral("N"), numero);
        q.setInt(QStringLiteral("S"), serie_);
        q.setInt(QStringLiteral("C"), cliente);
        q.open();
        pagamentos = {q.field(0).asInt(), q.field(1).asInt(), q.field(2).asInt()};
    }
    // Any payment at all leads to the stricter confirmation. Declining ends in a cleared screen
    // with nothing deleted.
    if (!ConfirmarExclusaoDocumento(pagamentos.titulos + pagamentos.outros + pagamentos.parcelas > 0,
                                    QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        NumeroDocumento = 0;
        Limpar();
        return;
    }
    // Name and date are kept for the log, since the header is gone by the time it is written.
    const QString nomeCliente = f("NOME_CLIENTE").asString();
    const QString emissao = f("EMISSAO").asDate().toString(QStringLiteral("dd/MM/yyyy"));
    TipoDocumento = QStringLiteral("NF");
    ClienteAtual = cliente;
    NumeroDocumento = numero;
    // Fills the five key parameters shared by the title and cheque statements below. A statement
    // passed to it has to use these same parameter names.
    auto chaveTitulos = [&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), empresa_);
        q.setString(QStringLiteral("DOCUMENTO"), QStringLiteral("NF"));
        q.setInt(QStringLiteral("CLIENTE"), cliente);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.setInt(QStringLiteral("SERIE"), serie_);
    };
    // The deletion works directly on the tables, so the pending edit of the same row is dropped
    // first.
    if (query1.isEditing())
        query1.cancel();
    try {
        // Cheques that have left the company keep the titles they paid.
        db::Query ch(trnota, QStringLiteral(
                                 "SELECT FIRST 1 CH.STATUS FROM IT_RECEBER_CHEQUE_RECEBIDO I LEFT OUTER JOIN "
                                 "CHEQUE_RECEBIDO CH ON (CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO) "
                                 "WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = :CLIENTE "
                                 "AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE AND CH.STATUS IN ('Repassado', "
                                 "'Depósito', 'Baixado', 'Devolvido') ORDER BY 1 DESC"));
        chaveTitulos(ch);
        ch.open();
        // The descending order puts "Repassado" before the other statuses, so that message wins
        // when cheques of several kinds exist.
        if (!ch.isEmpty()) {
            const QString st = ch.field(0).asString();
            MensagemAtencao(st == QLatin1String("Repassado")
                                ? QStringLiteral("A Nota Fiscal possuí Cheques que já foram Repassados ao Fornecedor.\r"
                                                 "Impossível Excluir a Nota Fiscal do Cliente. Verifique...")
                                : QStringLiteral("A Nota Fiscal possuí Cheques com o Status \"") + st +
                                      QStringLiteral("\".\rImpossível Excluir a Nota Fiscal do Cliente. Verifique..."));
            // Nothing has been changed yet; returning to edit state restores what the cancel above
            // took away.
            query1.edit();
            return;
        }
        // A pending cheque of the invoice that a pending deposit or transfer holds stays with it.
        const QString retido = RecusaChequesRetidosOnde(
            trnota,
            QStringLiteral("CH.EMPRESA = :EMPRESA AND CH.DOCUMENTO = :DOCUMENTO AND CH.CLIENTE = :CLIENTE AND "
                           "CH.NUMBER = :NUMERO AND CH.SERIE = :SERIE"),
            chaveTitulos);
        // The commission is tested only when no cheque holds the invoice back, so the user gets
        // one reason at a time.
        const QString comissao = retido.isEmpty() ? RecusaComissaoComprometida(trnota, QStringLiteral("NF"), cliente,
                                                                                numero, serie_, 0, 0)
                                                  : QString();
        if (!retido.isEmpty() || !comissao.isEmpty()) {
            // The rollback ends what the checks began in the transaction. The invoice is reopened
            // before the message, so the user reads it with the invoice on screen.
            trnota.rollbackRetaining();
            AbrirCabecalho(numero);
            MensagemAtencao(retido.isEmpty() ? comissao : retido);
            return;
        }
        // Another station may have transmitted it while the question was read.
        const std::optional<QString> gravado = statusTravado(numero);
        // A missing row and a changed status need different answers, so they are told apart here.
        const bool existe = gravado.has_value();
        const QString statusGravado = gravado.value_or(QString());
        if (!existe) {
            trnota.rollbackRetaining();
            NumeroDocumento = 0;
            Limpar();
            MensagemAtencao(naoDefinido);
            return;
        }
        // The new status came from another station, so the header is read again and the refusal
        // names the status now stored.
        if (statusGravado != status_nota::Pendente) {
            trnota.rollbackRetaining();
            AbrirCabecalho(numero);
            recusaStatus(statusGravado);
            return;
        }
        // The titles go as the receivables undo their payments: each posting on
        // the kind of account it went to, its fee, the deposit it used, the
        // interest title it created and the cheques that paid only it. Money
        // received for the invoice's own instalments before its authorisation
        // goes back out of the accounts.
        try {
            // Still paid as the question found them: a payment another
            // station made meanwhile keeps the invoice.
            ConferirPagamentosDocumentoReceber(trnota, QStringLiteral("NF"), cliente, numero, pagamentos.titulos,
                                               serie_);
            ConferirPagamentosParcelasNota(trnota, {empresa_, QStringLiteral("NF"), cliente, numero, serie_},
                                           pagamentos.parcelas);
            ExcluirTitulosDocumento(trnota, QStringLiteral("NF"), cliente, numero, serie_, 0, {}, true,
                                    QStringLiteral("NF %1").arg(numero));
        } catch (const ErroReceber& e) {
            // Everything undone so far in this transaction comes back, since an invoice with half
            // of its payments reversed must not be left.
            trnota.rollbackRetaining();
            AbrirCabecalho(numero);
            MensagemAtencao(e.mensagem());
            return;
        }
        const ChaveParcelas chaveParcelas{empresa_, QStringLiteral("NF"), cliente, numero, serie_};
        // Has to run before the rows go, because it needs the recorded payments to take the money
        // back out of the accounts.
        EstornarPagamentosParcelas(trnota, TabelaParcelas::ParcelasNota, chaveParcelas, 0, nomeCliente);
        // Removes the rows left after the payments were undone. CHEQUE_RECEBIDO keeps the invoice
        // number in a column called NUMBER, but the parameter is still :NUMERO, so chaveTitulos
        // serves all four statements.
        for (const char* sql :
             {"DELETE FROM RECEBER WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND "
              "NUMERO = :NUMERO AND SERIE = :SERIE",
              "DELETE FROM IT_RECEBER WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND "
              "NUMERO = :NUMERO AND SERIE = :SERIE",
              "DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
              "CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE",
              "DELETE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = "
              ":CLIENTE AND NUMBER = :NUMERO AND SERIE = :SERIE"}) {
            db::Query d(trnota, QString::fromLatin1(sql));
            chaveTitulos(d);
            d.execute();
        }
        // This hook runs inside the transaction, after the titles and before the items; an
        // exception from it undoes the whole deletion.
        if (passoExclusao)
            passoExclusao(QStringLiteral("titulos"));
        // The items give back their stock and lots with the invoice.
        itens_nota::EstornarItensNota(trnota, empresa_, serie_, numero, itens_nota::ParametrosItemNota::daEmpresaAtual());
        // The item rows go after their stock was returned, because the return is worked out from
        // them. The header is the last to go.
        for (const char* sql : {"DELETE FROM NOTA_VENCIMENTOS WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO",
                                "DELETE FROM IT_NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO",
                                "DELETE FROM IT_NOTA_SERVICO WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                                "NUMERO = :NUMERO",
                                "DELETE FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                                "NUMERO = :NUMERO",
                                "DELETE FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO"}) {
            db::Query d(trnota, QString::fromLatin1(sql));
            d.setInt(QStringLiteral("EMPRESA"), empresa_);
            d.setInt(QStringLiteral("SERIE"), serie_);
            d.setInt(QStringLiteral("NUMERO"), numero);
            d.execute();
        }
        // Everything above becomes final at once with this commit; until here any failure brings
        // the whole invoice back.
        trnota.commitRetaining();
    } catch (...) {
        // Undo first, then show the invoice as it is still stored, and let the caller report the
        // error.
        trnota.rollbackRetaining();
        AbrirCabecalho(numero);
        throw;
    }
    try {
        // Two entries are written, one for the titles and one for the invoice. The shared log
        // texts are filled again in between, while StatusLog serves both.
        ReferenciaLog = QStringLiteral("Doc..: NF Cliente..: %1 Numero..: %2 Serie..: %3").arg(cliente).arg(numero).arg(serie_);
        ObservacaoLog = QStringLiteral("Exclusão dos Títulos");
        StatusLog = QStringLiteral("Exclusão");
        GravarLogSistemaAtual();
        ReferenciaLog = QStringLiteral("Nota..: %1 / %2 Emissão..: %3").arg(numero).arg(serie_).arg(emissao);
        ObservacaoLog = nomeCliente + QStringLiteral(" ( %1 )").arg(cliente);
        GravarLogSistemaAtual();
    } catch (const std::exception&) {
        // The history never undoes the delete.
    }
    NumeroDocumento = 0;
    Limpar();
}

// ---- Customer -----------------------------------------------------------

std::unique_ptr<db::Query> NotaFiscalVenda::lerCliente(int codigo)
{
    // Each call returns a query of its own, so a customer row stays valid while other lookups run.
    // The pointer is never null; an unknown code shows up as an empty query.
    trgeral.ensureActive();
    auto q = std::make_unique<db::Query>(trgeral, QString::fromLatin1(kSqlClienteNota));
    q->setInt(QStringLiteral("EMPRESA"), empresa_);
    q->setInt(QStringLiteral("CADASTRO"), codigo);
    q->open();
    return q;
}

// Choice from the lookup. It differs from a typed code in two points of the load: a blank account
// does not empty the invoice's account, and clearing the customer also clears TIPO_IE.
void NotaFiscalVenda::EscolherCliente(int codigo)
{
    auto c = lerCliente(codigo);
    carregarCliente(*c, true);
}

// Copies the customer's register into the invoice again, after the register was changed. It
// follows the rules of a typed code.
void NotaFiscalVenda::RecarregarCliente()
{
    if (!NotaEditavel)
        return;
    auto c = lerCliente(query1.field(QStringLiteral("CLIENTE")).asInt());
    carregarCliente(*c, false);
}

// Puts a customer and its defaults on the invoice. An unknown or inactive one empties the
// customer's columns, and an incomplete one is refused before anything is written. For the rest
// the order matters: identity first, then the nature and representative, and then commission and
// ICMS rate, which read those from the header.
void NotaFiscalVenda::carregarCliente(db::Query& c, bool porBotao)
{
    // A locked invoice is only shown again, so the field returns to its stored customer.
    if (!NotaEditavel) {
        if (aoMudarCabecalho)
            aoMudarCabecalho();
        return;
    }
    editar();
    auto f = [this](const char* col) { return query1.field(QString::fromLatin1(col)); };
    auto cv = [&c](const char* col) { return c.field(QString::fromLatin1(col)); };
    auto copiar = [&](const CopiaCliente* tabela, size_t n) {
        for (size_t i = 0; i < n; ++i)
            f(tabela[i].nota).setValue(cv(tabela[i].cliente).value());
    };
// The macro is there for std::size, which needs the array itself; inside the lambda only a pointer
// would be left. It is removed again after the last copy.
#define KEL_COPIAR(t) copiar(t, std::size(t))
    // Active means exactly "1". "2" gets a message, while a missing customer or any other value
    // clears the columns without one.
    if (c.isEmpty() || cv("INATIVO").asString() != QLatin1String("1")) {
        if (!c.isEmpty() && cv("INATIVO").asString() == QLatin1String("2"))
            MensagemAtencao(QStringLiteral("O Cliente ") + cv("NOME").asString() + QStringLiteral("\n") +
                            QStringLiteral("Está configurado como Inativo. Verifique..."));
        // Both values are saved first because the loops below empty their columns.
        const QString tipoIe = f("TIPO_IE").asString();
        const QVariant agricola = f("CONSUMO_FINS_AGRICOLA").value();
        f("CLIENTE").setNull();
        for (const auto& m : kCopiaIdentidadeCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaModalidadeCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaIndicadorCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaTransportadoraCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaPlacasCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaRedespachoCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaBancoCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaInstrucaoCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaNaturezaCliente)
            f(m.nota).setNull();
        for (const auto& m : kCopiaSempreCliente)
            f(m.nota).setNull();
        for (const char* col : {"PLANO_CONTAS", "DESCRICAO_PLANO_CONTAS", "REPRESENTANTE", "NOME_REPRESENTANTE",
                                "TIPO_REPRESENTANTE", "TIPO_COMISSAO"})
            f(col).setNull();
        // This column is a flag and must hold "1" or "2", so after the general emptying it goes
        // back to no.
        f("VENDA_A_CONSUMIDOR_FINAL").setString(QStringLiteral("1"));
        f("CONSUMO_FINS_AGRICOLA").setValue(agricola);
        // A typed code that finds nobody keeps the kind of state registration that was on the
        // invoice.
        if (!porBotao)
            f("TIPO_IE").setString(tipoIe);
        f("COMISSAO").setDouble(0);
        if (aoMudarCabecalho)
            aoMudarCabecalho();
        return;
    }
    const int codigo = cv("CADASTRO").asInt();
    const bool semBairro = vazioNota(cv("BAIRRO"));
    // One of the four is enough: a customer with only a carrier is not asked about the others.
    const bool semDadosFaturamento = vazioNota(cv("NATUREZA")) && cv("TRANSPORTADORA").asInt() <= 0 &&
                                     cv("MODALIDADE_FRETE").isNull() && cv("INSTRUCAO_COBRANCA").asInt() <= 0;
    if (semBairro || semDadosFaturamento) {
        // The question names what is missing, so the user knows what to fill in.
        QStringList faltam;
        if (semBairro)
            faltam << QStringLiteral("Bairro");
        if (semDadosFaturamento)
            faltam << QStringLiteral("Natureza de Operação, Transportadora, Modalidade do Frete ou Instrução de "
                                     "Cobrança (ao menos um deles)");
        if (Confirmar(QStringLiteral("O Cliente informado está com o cadastro incompleto. Deseja alterar o cadastro do "
                                     "mesmo ?") +
                      QStringLiteral("\rFalta informar no Cadastro do Cliente: ") + faltam.join(QStringLiteral("; ")) +
                      QStringLiteral("."))) {
            // After the register is closed the customer is read again and the load starts over.
            // The question comes back as long as data are missing and the user answers yes.
            if (abrirCadastroCliente)
                abrirCadastroCliente(codigo);
            auto relido = lerCliente(codigo);
            return carregarCliente(*relido, porBotao);
        }
    }
    // A registration without district or number is refused before anything
    // of it reaches the invoice: the invoice keeps its customer whole.
    if (vazioNota(cv("BAIRRO"))) {
        MensagemAtencao(QStringLiteral("Campo Bairro do Cadastro do Cliente está Vazio, Preencha o Campo para Poder "
                                       "Gravar a Nota Fiscal."));
        if (focar)
            focar(CampoNota::Cliente);
        return;
    }
    // The street number is not part of the question above, so a customer lacking it is first told
    // here.
    if (vazioNota(cv("NUMERO_ENDERECO"))) {
        MensagemAtencao(QStringLiteral("Campo Número do Endereço no Cadastro do Cliente está Vazio, Preencha o Campo "
                                       "para Poder Gravar a Nota Fiscal."));
        if (focar)
            focar(CampoNota::Cliente);
        return;
    }
    f("CLIENTE").setInt(codigo);
    // Kept so that a customer without a delivery CNPJ or CPF does not empty the one already on the
    // invoice.
    const QVariant cnpjEntrega = f("CNPJ_CPF_ENTREGA").value();
    KEL_COPIAR(kCopiaIdentidadeCliente);
    f("CNPJ_CPF_ENTREGA").setValue(vazioNota(cv("CNPJ_CPF_ENTREGA")) ? cnpjEntrega : cv("CNPJ_CPF_ENTREGA").value());
    // A typed code copies the account even when it is blank. A customer chosen by button replaces
    // it only with a filled one.
    if (!porBotao || !vazioNota(cv("PLANO_CONTAS"))) {
        f("PLANO_CONTAS").setValue(cv("PLANO_CONTAS").value());
        f("DESCRICAO_PLANO_CONTAS").setValue(cv("DESCRICAO_PLANO_CONTAS").value());
    }
    // From here to the nature, a default missing in the register leaves what the invoice already
    // has.
    if (!vazioNota(cv("MODALIDADE_FRETE")))
        KEL_COPIAR(kCopiaModalidadeCliente);
    if (!vazioNota(cv("INDICADOR_FORMA_PAGAMENTO")))
        KEL_COPIAR(kCopiaIndicadorCliente);
    if (!vazioNota(cv("TRANSPORTADORA"))) {
        KEL_COPIAR(kCopiaTransportadoraCliente);
        // Depends on ESTADO_CLIENTE, which the identity copy has just filled with the new
        // customer's state. Testing earlier would use the previous customer.
        if (!ClienteInterestadual())
            KEL_COPIAR(kCopiaPlacasCliente);
        KEL_COPIAR(kCopiaRedespachoCliente);
    }
    if (!vazioNota(cv("BANCO")))
        KEL_COPIAR(kCopiaBancoCliente);
    if (!vazioNota(cv("INSTRUCAO_COBRANCA")))
        KEL_COPIAR(kCopiaInstrucaoCliente);
    // Has to come before the commission and the ICMS rate below, which depend on the invoice's
    // nature.
    if (!vazioNota(cv("NATUREZA")))
        KEL_COPIAR(kCopiaNaturezaCliente);
    KEL_COPIAR(kCopiaSempreCliente);
#undef KEL_COPIAR
    // The name comes from the join, so a null name shows that the representative no longer exists.
    // Such a one, or an inactive one, leaves the invoice without a representative, and the save
    // will then ask for it.
    if (cv("VENDEDOR").asInt() > 0 && !cv("NOME_REPRESENTANTE").isNull() &&
        cv("INATIVO_REPRESENTANTE").asString() != QLatin1String("2")) {
        f("REPRESENTANTE").setInt(cv("VENDEDOR").asInt());
        f("NOME_REPRESENTANTE").setValue(cv("NOME_REPRESENTANTE").value());
        f("TIPO_REPRESENTANTE").setValue(cv("TIPO_REPRESENTANTE").value());
    } else {
        for (const char* col : {"REPRESENTANTE", "NOME_REPRESENTANTE", "TIPO_REPRESENTANTE"})
            f(col).setNull();
    }
    // Needs the representative and the nature already in the header.
    CarregaComissaoRepresentante();
    if (cfg_.mostraObsCliente && !vazioNota(cv("OBSERVACAO")))
        MensagemAtencao(cv("OBSERVACAO").asString());
    {
        // The current item's product decides a differentiated rate (none: empty).
        QString diferenciada;
        // Without the hook or without a current item the product is 0, and no query is made.
        if (const int produto = produtoItemAtual ? produtoItemAtual() : 0; produto > 0) {
            trgeral.ensureActive();
            db::Query p(trgeral, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA FROM PRODUTO WHERE EMPRESA = :E AND "
                                                "CADASTRO = :P"));
            p.setInt(QStringLiteral("E"), empresa_);
            p.setInt(QStringLiteral("P"), produto);
            p.open();
            if (!p.isEmpty())
                diferenciada = p.field(0).asString();
        }
        // Called last of the rules because it reads customer, final consumer flag and nature from
        // the header.
        aplicarAliquotaIcms(diferenciada);
    }
    // A blocked customer gives a warning here but stays on the invoice.
    if (cv("BLOQUEAR_VENDA").asString() == QLatin1String("2"))
        MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \n\n") + cv("MOTIVO_BLOQUEAR_VENDA").asString());
    if (cfg_.consultarHistorico && abrirHistoricoCliente)
        abrirHistoricoCliente(codigo);
    if (aoMudarCabecalho)
        aoMudarCabecalho();
}

// Sets the header's ICMS rate. It is 0 unless the nature charges ICMS or gives ICMS credit and a
// customer is chosen; otherwise the rate is looked up for customer, consumer flag, nature and the
// product's differentiated setting.
void NotaFiscalVenda::aplicarAliquotaIcms(const QString& aliquotaDiferenciada)
{
    editar();
    auto& n = AbrirNaturezaOperacao(query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
    const bool incide = !n.isEmpty() && (n.field(QStringLiteral("INCIDE_ICMS")).asString() == QLatin1String("2") ||
                                         n.field(QStringLiteral("CREDITO_DEBITO_ICMS")).asString() == QLatin1String("2"));
    const int cliente = query1.field(QStringLiteral("CLIENTE")).asInt();
    if (!incide || cliente <= 0) {
        query1.field(QStringLiteral("ALIQUOTA_ICMS")).setDouble(0);
        return;
    }
    query1.field(QStringLiteral("ALIQUOTA_ICMS"))
        .setDouble(BuscarAliquotaIcms(cliente, query1.field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).asString(),
                                      query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString(), aliquotaDiferenciada,
                                      0));
}

// ---- Nature, representative, commission ---------------------------------

void NotaFiscalVenda::EscolherNatureza(const QString& codigo)
{
    // On a locked invoice the screen is refreshed, so that the code typed gives way to the stored
    // one.
    if (!NotaEditavel) {
        if (aoMudarCabecalho)
            aoMudarCabecalho();
        return;
    }
    editar();
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // These six are emptied together, so a refused nature leaves neither its description nor its
    // export and import flags.
    const QStringList seis{s("NATUREZA_OPERACAO"), s("DESCRICAO_NATUREZA_OPERACAO"), s("DESCRICAO_NATUREZA_NOTA_FISCAL"),
                           s("UTILIZA_PRECO_CUSTO"), s("NOTA_FISCAL_EXPORTACAO"), s("NOTA_FISCAL_IMPORTACAO")};
    // A blank code is not searched for; it simply empties the nature.
    const bool existe = !codigo.trimmed().isEmpty() && !AbrirNaturezaOperacao(codigo).isEmpty();
    // The validation shows its own message and then counts like a nature that does not exist.
    if (!existe || !ValidaNaturezaOperacao(codigo)) {
        limparColunas(seis);
    } else {
        // The shared nature query was used by the validation, so it is opened again before its
        // fields are copied.
        auto& n = AbrirNaturezaOperacao(codigo);
        f("NATUREZA_OPERACAO").setString(n.field(QStringLiteral("CADASTRO")).asString());
        f("DESCRICAO_NATUREZA_OPERACAO").setValue(n.field(QStringLiteral("DESCRICAO")).value());
        f("DESCRICAO_NATUREZA_NOTA_FISCAL").setValue(n.field(QStringLiteral("DESCRICAO_NOTA_FISCAL")).value());
        for (const char* c : {"UTILIZA_PRECO_CUSTO", "NOTA_FISCAL_EXPORTACAO", "NOTA_FISCAL_IMPORTACAO"})
            f(c).setValue(n.field(QString::fromLatin1(c)).value());
        // A nature that generates no commission sets the percentage to 0 at once, whatever was
        // typed.
        if (n.field(QStringLiteral("GERA_COMISSAO")).asString() == QLatin1String("1"))
            f("COMISSAO").setDouble(0);
        // The purpose follows the nature for returns. Leaving a return nature goes back to
        // "Normal", while another purpose such as "Complementar" is not touched.
        if (n.field(QStringLiteral("DEVOLUCAO")).asString() == QLatin1String("2"))
            f("FINALIDADE_EMISSAO_NFE").setString(QStringLiteral("Devolução"));
        else if (f("FINALIDADE_EMISSAO_NFE").asString() == QStringLiteral("Devolução"))
            f("FINALIDADE_EMISSAO_NFE").setString(QStringLiteral("Normal"));
    }
    // Runs in both cases: with the new nature the rate is looked up, and with an emptied one it
    // becomes 0.
    aplicarAliquotaIcms();
    if (aoMudarCabecalho)
        aoMudarCabecalho();
}

// Tells whether the commission of this invoice is already committed. While the setting is off the
// answer is no without a lookup, which switches off each check built on it.
bool NotaFiscalVenda::comissaoEmpenhada()
{
    if (cfg_.permiteAlterarComisEmpenhada == false)
        return false;
    return VerificarComissaoEmpenhada(QStringLiteral("NF"), query1.field(QStringLiteral("NUMERO")).asInt(), serie_, 0);
}

// Sets the representative and then its commission. An unknown code empties the three columns, and
// the commission is worked out again without a representative.
void NotaFiscalVenda::EscolherRepresentante(int codigo)
{
    editar();
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    trgeral.ensureActive();
    db::Query r(trgeral, QStringLiteral("SELECT CADASTRO, NOME, TIPO_REPRESENTANTE FROM REPRESENTANTE_VENDA "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    r.setInt(QStringLiteral("EMPRESA"), empresa_);
    r.setInt(QStringLiteral("CADASTRO"), codigo);
    r.open();
    if (r.isEmpty()) {
        limparColunas({s("REPRESENTANTE"), s("NOME_REPRESENTANTE"), s("TIPO_REPRESENTANTE")});
    } else {
        // A change is refused only if a representative was stored before, the new one differs and
        // the commission is committed. Returning here skips the commission step too, so the
        // percentage also stays.
        const int last = f("LAST_REPRESENTANTE").asInt();
        if (codigo != last && last > 0 && comissaoEmpenhada()) {
            MensagemAtencao(QStringLiteral("A Comissão do Representante ") + f("NOME_REPRESENTANTE").asString() +
                            QStringLiteral("\n") +
                            QStringLiteral(" já foi Empenhada. Impossível Alterar o Representante na Nota Fiscal."));
            return;
        }
        f("REPRESENTANTE").setInt(codigo);
        f("NOME_REPRESENTANTE").setValue(r.field(QStringLiteral("NOME")).value());
        f("TIPO_REPRESENTANTE").setValue(r.field(QStringLiteral("TIPO_REPRESENTANTE")).value());
    }
    CarregaComissaoRepresentante();
}

// Reads representative and commission as stored in NOTA, through trgeral, so values typed in the
// header and not saved have no part in it. No value means the invoice is not stored yet.
std::optional<NotaFiscalVenda::ComissaoGravada> NotaFiscalVenda::comissaoGravada()
{
    trgeral.ensureActive();
    db::Query q(trgeral, QStringLiteral("SELECT REPRESENTANTE, COMISSAO, TIPO_COMISSAO, NOME_REPRESENTANTE FROM NOTA "
                                        "WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa_);
    q.setInt(QStringLiteral("SERIE"), serie_);
    q.setInt(QStringLiteral("NUMERO"), query1.field(QStringLiteral("NUMERO")).asInt());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ComissaoGravada{q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).asString()};
}

// Last check before the save: a committed commission has to go out with the same representative
// and percentage as stored. An invoice without a stored representative, or not found in the table,
// has nothing to protect and passes.
bool NotaFiscalVenda::comissaoEmpenhadaMantida()
{
    if (query1.field(QStringLiteral("LAST_REPRESENTANTE")).asInt() <= 0 || !comissaoEmpenhada())
        return true;
    const auto gravada = comissaoGravada();
    if (!gravada)
        return true;
    // The message names the representative whose commission was committed.
    const QString nome = gravada->nome;
    if (query1.field(QStringLiteral("REPRESENTANTE")).asInt() != gravada->representante.toInt()) {
        MensagemAtencao(QStringLiteral("A Comissão do Representante ") + nome + QStringLiteral("\n") +
                        QStringLiteral(" já foi Empenhada. Impossível Alterar o Representante na Nota Fiscal."));
        return false;
    }
    // Both sides are rounded to two decimals, so 2.5 and 2.4999999 count as equal and are not
    // taken for a change.
    if (os::roundHalfAway(query1.field(QStringLiteral("COMISSAO")).asDouble(), 2) !=
        os::roundHalfAway(gravada->comissao.toDouble(), 2)) {
        MensagemAtencao(QStringLiteral("A Comissão do Representante ") + nome + QStringLiteral("\n") +
                        QStringLiteral(" já foi Empenhada. Impossível Alterar o Percentual da Comissão na Nota "
                                       "Fiscal."));
        return false;
    }
    return true;
}

// Fills percentage and kind of commission for the representative in the header, either from the
// invoice as stored or from the register combined with the nature.
void NotaFiscalVenda::CarregaComissaoRepresentante()
{
    editar();
    // The stored representative of an invoice whose commission is committed
    // keeps the committed commission, whatever was typed in between or what
    // the register gives now.
    const int representante = query1.field(QStringLiteral("REPRESENTANTE")).asInt();
    if (representante > 0 && representante == query1.field(QStringLiteral("LAST_REPRESENTANTE")).asInt() &&
        comissaoEmpenhada()) {
        // The stored row is compared as well, because the copy in LAST_REPRESENTANTE alone does
        // not prove what the database holds now.
        if (const auto gravada = comissaoGravada(); gravada && gravada->representante.toInt() == representante) {
            query1.field(QStringLiteral("COMISSAO")).setValue(gravada->comissao);
            query1.field(QStringLiteral("TIPO_COMISSAO")).setValue(gravada->tipo);
            return;
        }
    }
    trgeral.ensureActive();
    db::Query r(trgeral, QStringLiteral("SELECT COMISSAO, TIPO_COMISSAO FROM REPRESENTANTE_VENDA "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    r.setInt(QStringLiteral("EMPRESA"), empresa_);
    r.setInt(QStringLiteral("CADASTRO"), query1.field(QStringLiteral("REPRESENTANTE")).asInt());
    r.open();
    // An unknown or empty representative counts with 0 percent.
    const double comissao = r.isEmpty() ? 0.0 : r.field(0).asDouble();
    auto& n = AbrirNaturezaOperacao(query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
    // The nature goes in too, since it may say that no commission is generated.
    const Comissao c = ComissaoRepresentante(comissao, r.isEmpty() ? QString() : r.field(1).asString(), !n.isEmpty(),
                                             n.isEmpty() ? QString() : n.field(QStringLiteral("GERA_COMISSAO")).asString());
    query1.field(QStringLiteral("COMISSAO")).setDouble(c.percentual);
    // An empty kind is stored as null and not as an empty text.
    if (c.tipo.isEmpty())
        query1.field(QStringLiteral("TIPO_COMISSAO")).setNull();
    else
        query1.field(QStringLiteral("TIPO_COMISSAO")).setString(c.tipo);
}

// A producer's invoice and a sale to a final consumer exclude each other, so marking this one
// clears the other. It also fills or empties the model of the referenced invoice.
void NotaFiscalVenda::NotaFiscalProdutorMarcado(bool marcado)
{
    editar();
    query1.field(QStringLiteral("NOTA_FISCAL_PRODUTOR")).setString(marcado ? QStringLiteral("2") : QStringLiteral("1"));
    if (marcado)
        query1.field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).setString(QStringLiteral("1"));
    if (!marcado) {
        limparColunas({s("MODELO_NOTA_REFERENCIADA"), s("DESCRICAO_NOTA_REFERENCIADA")});
        return;
    }
    // Model 04 is the producer's invoice. Its description comes from the table, and if the table
    // lacks it no reference is filled in.
    db::Query m(trgeral, QStringLiteral("SELECT DESCRICAO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = '04'"));
    m.open();
    if (m.isEmpty()) {
        limparColunas({s("MODELO_NOTA_REFERENCIADA"), s("DESCRICAO_NOTA_REFERENCIADA")});
        return;
    }
    query1.field(QStringLiteral("MODELO_NOTA_REFERENCIADA")).setString(QStringLiteral("04"));
    query1.field(QStringLiteral("DESCRICAO_NOTA_REFERENCIADA")).setValue(m.field(0).value());
}

// Counterpart of the producer's mark: turning this on turns the other off, while turning it off
// leaves the other alone.
void NotaFiscalVenda::VendaConsumidorMarcado(bool marcado)
{
    editar();
    query1.field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).setString(marcado ? QStringLiteral("2") : QStringLiteral("1"));
    if (marcado)
        query1.field(QStringLiteral("NOTA_FISCAL_PRODUTOR")).setString(QStringLiteral("1"));
}

// ---- Carrier, vehicles, driver, freight ---------------------------------

std::unique_ptr<db::Query> NotaFiscalVenda::lerTransportadora(int codigo)
{
    // Returns a query of its own, empty for an unknown carrier. It also serves the second carrier
    // of a redespacho, since both are kept in the same table.
    trgeral.ensureActive();
    auto q = std::make_unique<db::Query>(
        trgeral, QStringLiteral("SELECT CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, CNPJ_CPF, IE_RG, PLACA, "
                                "ESTADO_PLACA, PLACA_REBOQUE, ESTADO_PLACA_REBOQUE, FONE, RNTC FROM TRANSPORTADORA "
                                "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q->setInt(QStringLiteral("EMPRESA"), empresa_);
    q->setInt(QStringLiteral("CADASTRO"), codigo);
    q->open();
    return q;
}

// Copies the carrier into the invoice and then settles its vehicles.
void NotaFiscalVenda::EscolherTransportadora(int codigo)
{
    if (!NotaEditavel)
        return;
    editar();
    auto t = lerTransportadora(codigo);
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // Without a carrier the plates go too, as they belong to its vehicles.
    if (t->isEmpty()) {
        limparColunas({s("TRANSPORTADORA"), s("NOME_TRANSPORTADORA"), s("ENDERECO_TRANSPORTADORA"),
                       s("BAIRRO_TRANSPORTADORA"), s("CEP_TRANSPORTADORA"), s("CIDADE_TRANSPORTADORA"),
                       s("ESTADO_TRANSPORTADORA"), s("CNPJ_CPF_TRANSPORTADORA"), s("IE_RG_TRANSPORTADORA"),
                       s("RNTC_TRANSPORTADORA"), s("PLACA"), s("UF_PLACA"), s("PLACA_REBOQUE"), s("UF_PLACA_REBOQUE")});
        return;
    }
    f("TRANSPORTADORA").setInt(codigo);
    const char* const pares[][2] = {{"NOME_TRANSPORTADORA", "NOME"},       {"ENDERECO_TRANSPORTADORA", "ENDERECO"},
                                    {"BAIRRO_TRANSPORTADORA", "BAIRRO"},   {"CEP_TRANSPORTADORA", "CEP"},
                                    {"CIDADE_TRANSPORTADORA", "CIDADE"},   {"ESTADO_TRANSPORTADORA", "ESTADO"},
                                    {"CNPJ_CPF_TRANSPORTADORA", "CNPJ_CPF"}, {"IE_RG_TRANSPORTADORA", "IE_RG"},
                                    {"RNTC_TRANSPORTADORA", "RNTC"}};
    for (const auto& p : pares)
        f(p[0]).setValue(t->field(QString::fromLatin1(p[1])).value());
    // Comes after the copy because it tests the plates on the invoice against the new carrier.
    CarregaVeiculosTransportadora(codigo);
}

namespace {
// The carrier's vehicles of a type, or the one with a plate and state.
std::unique_ptr<db::Query> veiculosNota(db::Transaction& tr, int empresa, int transportadora, const QString& tipo,
                                        const QString& placa, const QString& estado)
{
    // Callers fill one side of the OR: either the vehicle type, or plate and state. The driver
    // comes by an outer join, so a vehicle without one is still found.
    auto q = std::make_unique<db::Query>(
        tr, QStringLiteral("SELECT V.PLACA, V.ESTADO_PLACA, V.MOTORISTA, M.NOME AS NOME_MOTORISTA FROM "
                           "IT_TRANSPORTADORA_VEICULO V LEFT OUTER JOIN IT_TRANSPORTADORA_MOTORISTA M ON (M.EMPRESA = "
                           "V.EMPRESA AND M.CADASTRO = V.CADASTRO AND M.SEQ = V.MOTORISTA) WHERE V.EMPRESA = :EMPRESA "
                           "AND V.CADASTRO = :CADASTRO AND (V.TIPO = :TIPO OR (V.PLACA = :PLACA AND V.ESTADO_PLACA = "
                           ":ESTADO))"));
    q->setInt(QStringLiteral("EMPRESA"), empresa);
    q->setInt(QStringLiteral("CADASTRO"), transportadora);
    q->setString(QStringLiteral("TIPO"), tipo);
    q->setString(QStringLiteral("PLACA"), placa);
    q->setString(QStringLiteral("ESTADO"), estado);
    q->open();
    return q;
}

// Searches by plate alone, for fields where the user gives no state. It looks only among this
// carrier's vehicles, so another carrier's plate gives an empty result.
std::unique_ptr<db::Query> veiculoPlacaNota(db::Transaction& tr, int empresa, int transportadora, const QString& placa)
{
    auto q = std::make_unique<db::Query>(
        tr, QStringLiteral("SELECT FIRST 1 V.PLACA, V.ESTADO_PLACA, V.MOTORISTA, M.NOME AS NOME_MOTORISTA FROM "
                           "IT_TRANSPORTADORA_VEICULO V LEFT OUTER JOIN IT_TRANSPORTADORA_MOTORISTA M ON (M.EMPRESA = "
                           "V.EMPRESA AND M.CADASTRO = V.CADASTRO AND M.SEQ = V.MOTORISTA) WHERE V.EMPRESA = :EMPRESA "
                           "AND V.CADASTRO = :CADASTRO AND V.PLACA = :PLACA"));
    q->setInt(QStringLiteral("EMPRESA"), empresa);
    q->setInt(QStringLiteral("CADASTRO"), transportadora);
    q->setString(QStringLiteral("PLACA"), placa);
    q->open();
    return q;
}
} // namespace

// Keeps the plates that belong to the carrier, drops the others and fills an empty plate when
// there is no doubt about the vehicle.
void NotaFiscalVenda::CarregaVeiculosTransportadora(int codigo)
{
    editar();
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // For a customer of another state, or an unknown carrier, the plates stay empty, the same rule
    // as in the customer load.
    if (ClienteInterestadual() || lerTransportadora(codigo)->isEmpty()) {
        limparColunas({s("PLACA"), s("UF_PLACA"), s("PLACA_REBOQUE"), s("UF_PLACA_REBOQUE")});
        return;
    }
    // A plate left over from another carrier is removed first, so that the next step can fill it
    // again.
    if (!vazioNota(f("PLACA")) &&
        veiculosNota(trgeral, empresa_, codigo, QString(), f("PLACA").asString(), f("UF_PLACA").asString())->isEmpty())
        limparColunas({s("PLACA"), s("UF_PLACA")});
    if (vazioNota(f("PLACA"))) {
        auto v = veiculosNota(trgeral, empresa_, codigo, QStringLiteral("Tração"), QString(), QString());
        // With exactly one tractor vehicle it is taken together with its driver. With two or more
        // the choice is left to the user, and with none the driver is emptied as well.
        if (v->recordCount() == 1) {
            f("PLACA").setValue(v->field(QStringLiteral("PLACA")).value());
            f("UF_PLACA").setValue(v->field(QStringLiteral("ESTADO_PLACA")).value());
            f("MOTORISTA").setValue(v->field(QStringLiteral("MOTORISTA")).value());
            f("NOME_MOTORISTA").setValue(v->field(QStringLiteral("NOME_MOTORISTA")).value());
        } else if (v->isEmpty()) {
            limparColunas({s("MOTORISTA"), s("NOME_MOTORISTA")});
        }
    }
    // The trailer follows the same two steps, but it brings no driver.
    if (!vazioNota(f("PLACA_REBOQUE")) &&
        veiculosNota(trgeral, empresa_, codigo, QString(), f("PLACA_REBOQUE").asString(), f("UF_PLACA_REBOQUE").asString())
            ->isEmpty())
        limparColunas({s("PLACA_REBOQUE"), s("UF_PLACA_REBOQUE")});
    if (!vazioNota(f("PLACA_REBOQUE")))
        return;
    auto r = veiculosNota(trgeral, empresa_, codigo, QStringLiteral("Reboque"), QString(), QString());
    if (r->recordCount() == 1) {
        f("PLACA_REBOQUE").setValue(r->field(QStringLiteral("PLACA")).value());
        f("UF_PLACA_REBOQUE").setValue(r->field(QStringLiteral("ESTADO_PLACA")).value());
    }
}

// Takes code and name from the lookup; code 0 changes nothing. Address, documents and phone are
// filled by RedespachoExit.
void NotaFiscalVenda::EscolherRedespacho(int codigo)
{
    if (!NotaEditavel || codigo == 0)
        return;
    editar();
    auto t = lerTransportadora(codigo);
    if (t->isEmpty()) {
        limparColunas({s("REDESPACHO"), s("NOME_REDESPACHO")});
        return;
    }
    query1.field(QStringLiteral("REDESPACHO")).setInt(codigo);
    query1.field(QStringLiteral("NOME_REDESPACHO")).setValue(t->field(QStringLiteral("NOME")).value());
}

// Completes the data of the second carrier when the field is left. The code itself is not written
// here; an unknown one empties it together with the nine columns of the list.
void NotaFiscalVenda::RedespachoExit(const QString& texto)
{
    if (!NotaEditavel)
        return;
    editar();
    auto t = lerTransportadora(lerInteiroCodigo(texto));
    const char* const pares[][2] = {{"NOME_REDESPACHO", "NOME"},   {"ENDERECO_REDESPACHO", "ENDERECO"},
                                    {"BAIRRO_REDESPACHO", "BAIRRO"}, {"CEP_REDESPACHO", "CEP"},
                                    {"CIDADE_REDESPACHO", "CIDADE"}, {"ESTADO_REDESPACHO", "ESTADO"},
                                    {"CNPJ_CPF_REDESPACHO", "CNPJ_CPF"}, {"IE_RG_REDESPACHO", "IE_RG"},
                                    {"FONE_REDESPACHO", "FONE"}};
    if (t->isEmpty()) {
        query1.field(QStringLiteral("REDESPACHO")).setNull();
        for (const auto& p : pares)
            query1.field(QString::fromLatin1(p[0])).setNull();
        return;
    }
    for (const auto& p : pares)
        query1.field(QString::fromLatin1(p[0])).setValue(t->field(QString::fromLatin1(p[1])).value());
}

// Takes the vehicle picked among those of the invoice's carrier. Plate, state and driver change
// together, so the driver is the one registered for that vehicle.
void NotaFiscalVenda::EscolherPlaca(const QString& placa, bool escolheu)
{
    // Closing the lookup without a choice leaves the vehicle as it was.
    if (!escolheu)
        return;
    editar();
    auto v = veiculoPlacaNota(trgeral, empresa_, query1.field(QStringLiteral("TRANSPORTADORA")).asInt(), placa);
    if (v->isEmpty()) {
        limparColunas({s("PLACA"), s("UF_PLACA"), s("MOTORISTA"), s("NOME_MOTORISTA")});
        return;
    }
    query1.field(QStringLiteral("PLACA")).setValue(v->field(QStringLiteral("PLACA")).value());
    query1.field(QStringLiteral("UF_PLACA")).setValue(v->field(QStringLiteral("ESTADO_PLACA")).value());
    query1.field(QStringLiteral("MOTORISTA")).setValue(v->field(QStringLiteral("MOTORISTA")).value());
    query1.field(QStringLiteral("NOME_MOTORISTA")).setValue(v->field(QStringLiteral("NOME_MOTORISTA")).value());
}

// Like EscolherPlaca, but for the trailer, which leaves the driver untouched.
void NotaFiscalVenda::EscolherPlacaReboque(const QString& placa, bool escolheu)
{
    if (!escolheu)
        return;
    editar();
    auto v = veiculoPlacaNota(trgeral, empresa_, query1.field(QStringLiteral("TRANSPORTADORA")).asInt(), placa);
    if (v->isEmpty()) {
        limparColunas({s("PLACA_REBOQUE"), s("UF_PLACA_REBOQUE")});
        return;
    }
    query1.field(QStringLiteral("PLACA_REBOQUE")).setValue(v->field(QStringLiteral("PLACA")).value());
    query1.field(QStringLiteral("UF_PLACA_REBOQUE")).setValue(v->field(QStringLiteral("ESTADO_PLACA")).value());
}

// Remembers the plate before typing starts, for PlacaExit to compare with.
void NotaFiscalVenda::PlacaEnter()
{
    placaAoEntrar_ = query1.field(QStringLiteral("PLACA")).asString();
}

// Loads state and driver of the plate typed. A plate the carrier does not have is emptied together
// with them.
void NotaFiscalVenda::PlacaExit(const QString& texto)
{
    editar();
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    // A plate left as it was entered keeps a driver chosen by hand; the
    // column already holds what was typed, so the comparison is with the
    // plate the field was entered with.
    if (!texto.trimmed().isEmpty() && texto == placaAoEntrar_)
        return;
    auto v = veiculoPlacaNota(trgeral, empresa_, f("TRANSPORTADORA").asInt(), texto);
    if (v->isEmpty()) {
        limparColunas({s("PLACA"), s("UF_PLACA"), s("MOTORISTA"), s("NOME_MOTORISTA")});
    } else {
        f("PLACA").setValue(v->field(QStringLiteral("PLACA")).value());
        f("UF_PLACA").setValue(v->field(QStringLiteral("ESTADO_PLACA")).value());
        f("MOTORISTA").setValue(v->field(QStringLiteral("MOTORISTA")).value());
        f("NOME_MOTORISTA").setValue(v->field(QStringLiteral("NOME_MOTORISTA")).value());
    }
    // The plate now in place becomes the one to compare with, so leaving the field again unchanged
    // does not load the driver a second time.
    placaAoEntrar_ = f("PLACA").asString();
}

// The trailer has no driver to protect, so the plate is looked up again on every exit.
void NotaFiscalVenda::PlacaReboqueExit(const QString& texto)
{
    editar();
    auto v = veiculoPlacaNota(trgeral, empresa_, query1.field(QStringLiteral("TRANSPORTADORA")).asInt(), texto);
    if (v->isEmpty()) {
        limparColunas({s("PLACA_REBOQUE"), s("UF_PLACA_REBOQUE")});
        return;
    }
    query1.field(QStringLiteral("PLACA_REBOQUE")).setValue(v->field(QStringLiteral("PLACA")).value());
    query1.field(QStringLiteral("UF_PLACA_REBOQUE")).setValue(v->field(QStringLiteral("ESTADO_PLACA")).value());
}

// A driver is identified by carrier and sequence, so the same number means another person under
// another carrier. The carrier therefore has to be in the header first.
void NotaFiscalVenda::EscolherMotorista(int seq)
{
    editar();
    db::Query m(trgeral, QStringLiteral("SELECT SEQ, NOME FROM IT_TRANSPORTADORA_MOTORISTA WHERE EMPRESA = :EMPRESA "
                                        "AND CADASTRO = :CADASTRO AND SEQ = :SEQ"));
    m.setInt(QStringLiteral("EMPRESA"), empresa_);
    m.setInt(QStringLiteral("CADASTRO"), query1.field(QStringLiteral("TRANSPORTADORA")).asInt());
    m.setInt(QStringLiteral("SEQ"), seq);
    m.open();
    if (m.isEmpty()) {
        limparColunas({s("MOTORISTA"), s("NOME_MOTORISTA")});
        return;
    }
    query1.field(QStringLiteral("MOTORISTA")).setInt(seq);
    query1.field(QStringLiteral("NOME_MOTORISTA")).setValue(m.field(1).value());
}

namespace {
// Code and description of a row of a shared or company table, or nothing.
std::optional<QVariantList> lerCodigoNota(db::Transaction& tr, const QString& sql, int empresa, const QVariant& codigo)
{
    // EMPRESA is set only where the statement has that parameter, which lets one function read
    // tables shared by all companies and tables of one company.
    db::Query q(tr, sql);
    if (q.hasParam(QStringLiteral("EMPRESA")))
        q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setValue(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    QVariantList r;
    // The values keep the order of the SELECT: the code is at position 0 and the descriptions
    // follow.
    for (int i = 0; i < q.fieldCount(); ++i)
        r << q.field(i).value();
    return r;
}
} // namespace

// Here -1 means no choice was made. Code 0 is looked up like the others, unlike the bank and the
// other lookups below, which skip 0.
void NotaFiscalVenda::EscolherModalidadeFrete(int codigo)
{
    if (codigo == -1)
        return;
    editar();
    auto r = lerCodigoNota(trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = :CODIGO"),
                           empresa_, codigo);
    if (!r) {
        limparColunas({s("MODALIDADE_FRETE"), s("DESCRICAO_MODALIDADE_FRETE")});
        return;
    }
    query1.field(QStringLiteral("MODALIDADE_FRETE")).setInt(codigo);
    query1.field(QStringLiteral("DESCRICAO_MODALIDADE_FRETE")).setValue(r->at(1));
}

// Sets the payment indicator if the nature allows it. An unknown code, or one refused by the
// nature's rule, empties code and description.
void NotaFiscalVenda::EscolherIndicador(int codigo)
{
    if (codigo == -1 || !NotaEditavel)
        return;
    editar();
    auto r = lerCodigoNota(
        trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM INDICADOR_FORMA_PAGAMENTO WHERE CADASTRO = :CODIGO"),
        empresa_, codigo);
    const QStringList ambos{s("INDICADOR_FORMA_PAGAMENTO"), s("DESCRICAO_INDICADOR_PAGAMENTO")};
    if (!r) {
        limparColunas(ambos);
        return;
    }
    auto& n = AbrirNaturezaOperacao(query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
    // The rule needs to know whether the nature generates titles, so it is skipped while the
    // invoice has no nature.
    if (!n.isEmpty()) {
        const QString m = RegraIndicadorPagamento(codigo, n.field(QStringLiteral("GERA_DUPLICATA")).asString(),
                                                  n.field(QStringLiteral("CADASTRO")).asString(),
                                                  n.field(QStringLiteral("DESCRICAO")).asString());
        if (!m.isEmpty()) {
            MensagemAtencao(m);
            limparColunas(ambos);
            return;
        }
    }
    query1.field(QStringLiteral("INDICADOR_FORMA_PAGAMENTO")).setInt(codigo);
    query1.field(QStringLiteral("DESCRICAO_INDICADOR_PAGAMENTO")).setValue(r->at(1));
}

// Common part of the lookups for bank, instruction, cost centre, price table and account. The
// names in descricoes have to follow the SELECT order from its second column on: for the
// instruction, position 1 goes to DESCRICAO_INSTRUCAO_COBRANCA and position 2 to SITUACAO_TITULO.
// With somenteDescricao the code found is not written, while an unknown code is still emptied.
static void escolherReferenciaNota(NotaFiscalVenda& n, db::Transaction& tr, int empresa, const char* coluna,
                                   const QStringList& descricoes, const QString& sql, const QVariant& codigo,
                                   bool somenteDescricao)
{
    if (!n.NotaEditavel)
        return;
    if (!n.query1.isEditing())
        n.query1.edit();
    auto r = lerCodigoNota(tr, sql, empresa, codigo);
    if (!r) {
        n.query1.field(QString::fromLatin1(coluna)).setNull();
        for (const QString& d : descricoes)
            n.query1.field(d).setNull();
        return;
    }
    if (!somenteDescricao)
        n.query1.field(QString::fromLatin1(coluna)).setValue(r->at(0));
    for (int i = 0; i < descricoes.size(); ++i)
        n.query1.field(descricoes[i]).setValue(r->at(i + 1));
}

namespace {
// Banks are shared by all companies, so there is no EMPRESA here.
const char* const kSqlBancoNota = "SELECT CADASTRO, NOME FROM BANCO WHERE CADASTRO = :CODIGO";
// SITUACAO_TITULO is third because the callers list it as their second description.
const char* const kSqlInstrucaoNota =
    "SELECT CADASTRO, DESCRICAO, SITUACAO_TITULO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CODIGO";
const char* const kSqlCentroCustoNota =
    "SELECT CADASTRO, DESCRICAO FROM CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CODIGO";
// Price tables are keyed by NUMERO; the parameter keeps the common name CODIGO.
const char* const kSqlTabelaPrecoNota =
    "SELECT NUMERO, DESCRICAO_LISTA FROM LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :CODIGO";
} // namespace

// Code 0 from the lookup leaves the bank as it is.
void NotaFiscalVenda::EscolherBanco(int codigo)
{
    if (codigo != 0)
        escolherReferenciaNota(*this, trgeral, empresa_, "BANCO", {s("NOME_BANCO")}, QString::fromLatin1(kSqlBancoNota),
                               codigo, false);
}
// Here 0 is not skipped: a blank field reads as 0, and when no bank has that code both bank and
// name are emptied.
void NotaFiscalVenda::BancoExit(const QString& texto)
{
    escolherReferenciaNota(*this, trgeral, empresa_, "BANCO", {s("NOME_BANCO")}, QString::fromLatin1(kSqlBancoNota),
                           lerInteiroCodigo(texto), true);
}
// The instruction also brings SITUACAO_TITULO, so the title status changes along with it.
void NotaFiscalVenda::EscolherInstrucaoCobranca(int codigo)
{
    if (codigo != 0)
        escolherReferenciaNota(*this, trgeral, empresa_, "INSTRUCAO_COBRANCA",
                               {s("DESCRICAO_INSTRUCAO_COBRANCA"), s("SITUACAO_TITULO")},
                               QString::fromLatin1(kSqlInstrucaoNota), codigo, false);
}
// Fills description and title status for the code typed, or empties all three columns when the
// code is unknown.
void NotaFiscalVenda::InstrucaoCobrancaExit(const QString& texto)
{
    escolherReferenciaNota(*this, trgeral, empresa_, "INSTRUCAO_COBRANCA",
                           {s("DESCRICAO_INSTRUCAO_COBRANCA"), s("SITUACAO_TITULO")},
                           QString::fromLatin1(kSqlInstrucaoNota), lerInteiroCodigo(texto), true);
}
// Code 0 changes nothing, as with the bank.
void NotaFiscalVenda::EscolherCentroCusto(int codigo)
{
    if (codigo != 0)
        escolherReferenciaNota(*this, trgeral, empresa_, "CENTRO_CUSTO", {s("DESCRICAO_CENTRO_CUSTO")},
                               QString::fromLatin1(kSqlCentroCustoNota), codigo, false);
}
// Refreshes the description only; the code is expected in the column already when the field is
// left.
void NotaFiscalVenda::CentroCustoExit(const QString& texto)
{
    escolherReferenciaNota(*this, trgeral, empresa_, "CENTRO_CUSTO", {s("DESCRICAO_CENTRO_CUSTO")},
                           QString::fromLatin1(kSqlCentroCustoNota), lerInteiroCodigo(texto), true);
}
// Only the price table and its description change here; the items are not priced again by this
// method.
void NotaFiscalVenda::EscolherTabelaPreco(int codigo)
{
    if (codigo != 0)
        escolherReferenciaNota(*this, trgeral, empresa_, "TABELA_PRECO_VENDA", {s("DESCRICAO_TABELA_PRECO_VENDA")},
                               QString::fromLatin1(kSqlTabelaPrecoNota), codigo, false);
}
// An unknown table number empties the column as well as the description, so the invoice does not
// keep a price table that is not registered.
void NotaFiscalVenda::TabelaPrecoExit(const QString& texto)
{
    escolherReferenciaNota(*this, trgeral, empresa_, "TABELA_PRECO_VENDA", {s("DESCRICAO_TABELA_PRECO_VENDA")},
                           QString::fromLatin1(kSqlTabelaPrecoNota), lerInteiroCodigo(texto), true);
}
// Account codes are text, so this one takes a string. Blank codes and those longer than 20
// characters are ignored before the table is read.
void NotaFiscalVenda::EscolherPlanoContas(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty() || c.size() > 20)
        return;
    escolherReferenciaNota(*this, trgeral, empresa_, "PLANO_CONTAS", {s("DESCRICAO_PLANO_CONTAS")},
                           QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND "
                                          "CADASTRO = :CODIGO"),
                           codigo, false);
}

void NotaFiscalVenda::PlanoContasExit(const QString& texto)
{
    // The text left as typed: an emptied field empties the account too.
    if (texto.trimmed().isEmpty()) {
        if (!NotaEditavel)
            return;
        editar();
        limparColunas({s("PLANO_CONTAS"), s("DESCRICAO_PLANO_CONTAS")});
        return;
    }
    // A filled text follows the lookup's path, which writes the code again and empties it if the
    // account does not exist.
    EscolherPlanoContas(texto);
}

// Links the invoice to a sales order and loads the order's customer, which replaces the customer
// already there. An unknown order empties only NUMERO_PEDIDO.
void NotaFiscalVenda::EscolherPedido(int numero)
{
    if (!NotaEditavel || numero == 0)
        return;
    editar();
    db::Query p(trgeral, QStringLiteral("SELECT NUMERO, CLIENTE FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    p.setInt(QStringLiteral("EMPRESA"), empresa_);
    p.setInt(QStringLiteral("NUMERO"), numero);
    p.open();
    if (p.isEmpty()) {
        limparColunas({s("NUMERO_PEDIDO")});
        return;
    }
    query1.field(QStringLiteral("NUMERO_PEDIDO")).setInt(numero);
    // The order's customer comes with its data, through the customer load.
    EscolherCliente(p.field(1).asInt());
}

// Checks only that the order exists and does not load its customer, unlike EscolherPedido. A blank
// field or 0 is accepted as no order.
void NotaFiscalVenda::PedidoExit(const QString& texto)
{
    if (!NotaEditavel)
        return;
    const int numero = lerInteiroCodigo(texto);
    if (numero <= 0)
        return;
    db::Query p(trgeral, QStringLiteral("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    p.setInt(QStringLiteral("EMPRESA"), empresa_);
    p.setInt(QStringLiteral("NUMERO"), numero);
    p.open();
    if (p.isEmpty()) {
        MensagemAtencao(QStringLiteral("Pedido Inexistente. Verifique!"));
        limparColunas({s("NUMERO_PEDIDO")});
    }
}

// Converts the items' prices when the user changes the dollar rate. TAXA_CONVERSAO_DOLAR is the
// rate the stored prices were made with, and TAXA_CONVERSAO_DOLAR_NOVA is the one typed.
// Afterwards both hold the new rate, or both hold the old one if the change did not go through.
void NotaFiscalVenda::TaxaConversaoDolarExit()
{
    auto f = [this](const char* c) { return query1.field(QString::fromLatin1(c)); };
    editar();
    const double nova = f("TAXA_CONVERSAO_DOLAR_NOVA").asDouble();
    const double gravada = f("TAXA_CONVERSAO_DOLAR").asDouble();
    // An equal rate, one of 0 or less, or a locked invoice changes nothing, and the typed field
    // returns to the rate in force.
    if (!NotaEditavel || nova == gravada || !(nova > 0)) {
        f("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(gravada);
        return;
    }
    abrirDetalhes();
    // The list was opened just before so that this test sees the stored items. With a rate of 0
    // there is no basis to convert from; without items there is nothing to convert and the new
    // rate is accepted.
    if (gravada == 0 && !qrit_nota.isEmpty()) {
        MensagemAtencao(QStringLiteral("A Taxa de Conversão do Dólar da Nota Fiscal está Zerada. Impossível Converter "
                                       "os Valores dos Produtos. Verifique..."));
        f("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(gravada);
        return;
    }
    // Every item goes through the item save at its converted price, all or
    // none, so its total, its taxes and the header totals follow at once.
    const int numero = f("NUMERO").asInt();
    // All items are read and converted in memory before the first is saved, so each starts from
    // its price at the old rate.
    QList<QVariantMap> itens;
    for (qrit_nota.first(); !qrit_nota.eof(); qrit_nota.next())
        if (auto item = itens_nota::LerItemNota(trnota, empresa_, serie_, numero,
                                                qrit_nota.field(QStringLiteral("SEQ")).asInt())) {
            item->insert(QStringLiteral("VALOR"),
                         ConverterValorDolar(item->value(QStringLiteral("VALOR")).toDouble(), gravada, nova));
            itens << *item;
        }
    itens_nota::ParametrosItemNota p = itens_nota::ParametrosItemNota::daEmpresaAtual();
    p.emImportacao = EmImportacao;
    // Filled by the group save with the position of the item refused, so the message can name it.
    // It stays -1 when no item is to blame.
    int recusado = -1;
    // The rate is stored with the prices it converted: a later "Limpar" or a
    // second change starts from the prices' own rate.
    const auto gravarTaxa = [&] {
        // Updates the row directly and not through query1, whose pending changes are not meant to
        // be stored here.
        db::Query u(trnota, QStringLiteral("UPDATE NOTA SET TAXA_CONVERSAO_DOLAR = :TAXA WHERE EMPRESA = :E AND "
                                           "SERIE = :S AND NUMERO = :N"));
        u.setDouble(QStringLiteral("TAXA"), nova);
        u.setInt(QStringLiteral("E"), empresa_);
        u.setInt(QStringLiteral("S"), serie_);
        u.setInt(QStringLiteral("N"), numero);
        u.execute();
    };
    // The rate update goes in as the last argument, so it belongs to the same group as the prices
    // and is not stored without them.
    const itens_nota::ResultadoItemNota r = itens_nota::GravarItensNota(
        trnota, empresa_, serie_, numero, itens, p, [](const QString& m) { return Confirmar(m); }, &recusado,
        gravarTaxa);
    if (r.recusa) {
        MensagemAtencao(mensagemRecusaItem(*r.recusa, itens.value(recusado)));
        // The prices remain at the old rate, so the typed field goes back to it.
        f("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(gravada);
        abrirDetalhes();
        return;
    }
    // The header totals were changed by the items, but the user may have typed other fields that
    // are not saved yet, so a plain rereading would lose them.
    relerCabecalhoMantendoEdicao();
    // Has to be set again: the restored edits include the old rate, which differs from the one
    // just stored and so came back with them.
    f("TAXA_CONVERSAO_DOLAR").setDouble(nova);
    f("TAXA_CONVERSAO_DOLAR_NOVA").setDouble(nova);
    abrirDetalhes();
}

// Reads the header again without losing what was typed. The values on screen are noted before the
// reading and put back afterwards, except those that the item saves had just written.
void NotaFiscalVenda::relerCabecalhoMantendoEdicao()
{
    QVariantMap pendente;
    if (query1.isEditing())
        for (int i = 0; i < query1.fieldCount(); ++i)
            pendente.insert(query1.field(i).name(), query1.field(i).value());
    RelerCabecalho();
    // What was typed and not stored yet comes back; the totals and their
    // copies are the stored ones the items just wrote.
    const auto& totais = itens_nota::colunasTotais();
    for (auto it = pendente.cbegin(); it != pendente.cend(); ++it) {
        // LAST_ copies and totals stay as read. Putting the older screen values back would undo
        // what the items added.
        if (it.key().startsWith(QLatin1String("LAST_")) ||
            std::any_of(totais.begin(), totais.end(), [&it](const char* c) { return it.key() == QLatin1String(c); }))
            continue;
        db::Field campo = query1.field(it.key());
        // Only columns that differ are written, so the rest of the row stays as it was read.
        if (campo.value() != it.value())
            campo.setValue(it.value());
    }
}

// Entering a date field that is empty, or holds no real day such as 30 February, fills in today's
// date; a valid date stays as it is.
void NotaFiscalVenda::DataEnter(const QString& coluna, const QString& texto)
{
    if (!NotaEditavel)
        return;
    if (!QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid()) {
        editar();
        query1.field(coluna).setDate(hoje());
    }
}

// Builds a line with the customer's advance accounts that still have a balance, or an empty text
// when there are none. Accounts marked "2" in INATIVO are left out, and so are those where it is
// null, because a comparison with null is not true in SQL.
QString NotaFiscalVenda::MostraContasAdiantamento()
{
    trgeral.ensureActive();
    db::Query q(trgeral, QStringLiteral("SELECT C.CADASTRO, C.SALDO FROM CONTA C WHERE C.EMPRESA = :EMPRESA AND "
                                        "C.TIPO_CONTA = 'Adiantamento Cliente' AND C.PESSOA = :CLIENTE AND C.SALDO > 0 "
                                        "AND C.INATIVO <> '2' ORDER BY C.CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa_);
    q.setInt(QStringLiteral("CLIENTE"), query1.field(QStringLiteral("CLIENTE")).asInt());
    q.open();
    // Looks at the first account only, to decide whether there is anything to show.
    if (q.isEmpty() || q.field(0).asInt() <= 0)
        return {};
    QString texto;
    for (q.first(); !q.eof(); q.next()) {
        // The separator goes before every account except the first, so the text neither starts nor
        // ends with it.
        if (!texto.isEmpty())
            texto += QStringLiteral(" - ");
        texto += QStringLiteral("Conta: ") + q.field(0).asString() + QStringLiteral(" Saldo: ") +
                 os::formatNumber(q.field(1).asDouble(), 2, true);
    }
    return QStringLiteral("Adiantamento: ") + texto;
}
