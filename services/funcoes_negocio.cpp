/*
 * Answers business questions for the screens by querying the database, mostly through the general
 * transaction of the shared data module and for the company in EmpresaAtual. The label functions
 * leave the chosen model in globals and return only whether one was found. Price and freight go
 * through one price-list lookup, which tells "lists do not apply" apart from "product not in the
 * list". The commission refusal and the payables item numbers run in a transaction the caller
 * passes in, so they see its uncommitted work. Cheque printing builds the command bytes, sends
 * them to the port and, on a serial port, waits for the printer's answer; recording the cheque as
 * printed is a separate call.
 */
#include "services/funcoes_negocio.h"
#include "services/impressao_texto.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/cp1252.h"
#include "platform/os/numbers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Gives the queries below a transaction that is already active, whatever ended the previous one.
// It dereferences dm untested, so the data module must exist before any function that uses it is
// called.
db::Transaction& geral()
{
    dm->trgeral->ensureActive();
    return *dm->trgeral;
}

// Loads one label model of the current company into the three globals. They are assigned only once
// the row is found, so a false answer leaves the earlier model in place.
bool lerModeloEtiqueta(int cadastro)
{
    db::Query q(geral(), QStringLiteral("SELECT DESCRICAO, COLUNA_ETIQUETA, PORTA_COMUNICACAO FROM MODELO_ETIQUETA "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", cadastro);
    q.open();
    if (q.isEmpty())
        return false;
    ModeloEtiqueta = q.field("DESCRICAO").asString();
    ColunasEtiqueta = q.field("COLUNA_ETIQUETA").asInt();
    PortaEtiqueta = q.field("PORTA_COMUNICACAO").asString();
    return true;
}

// One price-list answer, with zeros standing for a product the list lacks. The lookup wraps it in
// an optional: an empty optional means price lists do not apply at all, which callers treat
// differently from a line of zeros.
struct ItemLista {
    bool encontrado = false;
    double precoVenda = 0;
    double valorEmbalagem = 0;
    double valorFrete = 0;
};

// The product's line in the list, when the company works with price lists.
std::optional<ItemLista> itemListaPreco(int produto, int lista)
{
    AbrirParametrosEmpresa();
    // Both cases, a company without price lists and a call without a list number, give the empty
    // optional, so the price falls back to the normal one with no question asked.
    if (!ParametroAtivo(parsis::Coluna::UTILIZA_TABELA_PRECO_VENDA) || lista <= 0)
        return std::nullopt;
    ItemLista item;
    if (const std::optional<LinhaListaPreco> linha = LerLinhaListaPreco(produto, lista)) {
        item.encontrado = true;
        item.precoVenda = linha->precoVenda;
        item.valorEmbalagem = linha->valorEmbalagem;
        item.valorFrete = linha->valorFrete;
    }
    return item;
}

// Conditions on the title R shared by the title and settlement tests; every
// value is bound.
QString condicaoTitulo(const QString& documento, int numero, int serie, int seq, int cliente)
{
    // The company test is fixed, and each other test is added only when its argument is given, so
    // the text names only the parameters that vincularTitulo will bind.
    QString c = QStringLiteral("R.EMPRESA = :EMPRESA");
    if (!documento.trimmed().isEmpty())
        // Cast: a kind longer than the column simply matches nothing.
        c += QStringLiteral(" AND R.DOCUMENTO = CAST(:DOCUMENTO AS VARCHAR(100))");
    if (cliente > 0)
        c += QStringLiteral(" AND R.CLIENTE = :CLIENTE");
    if (numero > 0)
        c += QStringLiteral(" AND R.NUMERO = :NUMERO");
    if (serie > 0)
        c += QStringLiteral(" AND R.SERIE = :SERIE");
    if (seq > 0)
        c += QStringLiteral(" AND R.SEQ = :SEQ");
    return c;
}

// Binds the parameters that condicaoTitulo wrote. Its tests must stay identical to the ones there:
// a condition added on one side only leaves a parameter without a value, or a value without a
// parameter.
void vincularTitulo(db::Query& q, const QString& documento, int numero, int serie, int seq, int cliente)
{
    q.setInt("EMPRESA", EmpresaAtual);
    if (!documento.trimmed().isEmpty())
        q.setString("DOCUMENTO", documento);
    if (cliente > 0)
        q.setInt("CLIENTE", cliente);
    if (numero > 0)
        q.setInt("NUMERO", numero);
    if (serie > 0)
        q.setInt("SERIE", serie);
    if (seq > 0)
        q.setInt("SEQ", seq);
}

// ---- Cheque printer ----

// Commands of the document printer's cheque language.
constexpr char ESC = 0x1B;
constexpr char CR = 0x0D;
constexpr char ACK = 0x06;
// Command codes, each sent after ESC. They lie above 0x7F, hence the unsigned type here and the
// cast to char when the command is built.
constexpr unsigned char CMD_FAVORECIDO = 0xA0;
constexpr unsigned char CMD_CIDADE = 0xA1;
constexpr unsigned char CMD_BANCO = 0xA2;
constexpr unsigned char CMD_DATA = 0xA3;
constexpr unsigned char CMD_VALOR_IMPRIMIR = 0xB0;

// Frames one command as ESC, code, parameter and a closing CR. The CR can be left out, as is done
// for the bank, whose parameter is three digits long every time.
QByteArray comando(unsigned char codigo, const QByteArray& parametro, bool terminaComCr = true)
{
    QByteArray b;
    b += ESC;
    b += static_cast<char>(codigo);
    b += parametro;
    if (terminaComCr)
        b += CR;
    return b;
}

} // namespace

// The cheque as the printer receives it: bank, payee, city, date, and the
// value, whose command prints the cheque.
QByteArray ComandosImpressaoCheque(const QString& banco, const QString& cidade, const QString& favorecido,
                                   const QDate& data, double valor)
{
    // Keeps only the digits of the bank code; below they are padded or cut to the last three: "1"
    // becomes "001", "34-1" becomes "341", and an empty text becomes "000".
    const QString digitosBanco = QString(banco).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Rounds before converting to an integer, because the cast alone truncates: 0.29 * 100 is
    // 28.999... in binary floating point and would print as 28 cents.
    const qint64 centavos = static_cast<qint64>(os::roundHalfAway(valor * 100.0, 0));
    QByteArray b;
    b += comando(CMD_BANCO, digitosBanco.rightJustified(3, QLatin1Char('0')).right(3).toLatin1(), false);
    b += comando(CMD_FAVORECIDO, os::toCp1252(favorecido.trimmed()));
    b += comando(CMD_CIDADE, os::toCp1252(cidade.trimmed()));
    b += comando(CMD_DATA, data.toString(QStringLiteral("dd/MM/yy")).toLatin1());
    // The value goes as cents in 14 digits without a separator: 1234.56 is sent as 00000000123456.
    // It must stay last, since this command starts the printing with the fields sent before it.
    b += comando(CMD_VALOR_IMPRIMIR, QByteArray::number(centavos).rightJustified(14, '0'));
    return b;
}

namespace {

// Sends the cheque through the station's port and answers whether the
// printer reported it done. Throws std::runtime_error with the reason.
bool enviarCheque(const QString& porta, const QByteArray& comandos)
{
    if (porta.trimmed().isEmpty())
        throw std::runtime_error("Porta de comunicação da impressora de cheques não configurada.");
    SaidaImpressora saida;
    // The port is a company setting: a device or a queue, never a file.
    saida.abrirDispositivo(porta);
    saida.escrever(comandos);
    if (!saida.serial()) {
        // A file or a queue has no one to answer: written means printed.
        saida.fechar();
        return true;
    }
    // Waits at most EsperaRespostaImpressoraChequeMs for ACK. The port is closed before the answer
    // is examined, so it is released on the refusal path too.
    const QByteArray resposta = saida.lerResposta(ACK, EsperaRespostaImpressoraChequeMs);
    saida.fechar();
    if (!resposta.contains(ACK))
        throw std::runtime_error("A impressora de cheques não confirmou a impressão.");
    return true;
}

} // namespace

// A selection that fails does not clear the globals, so a caller that must not see an earlier
// model calls this first.
void ReiniciarModeloEtiqueta()
{
    ModeloEtiqueta.clear();
    ColunasEtiqueta = 0;
    PortaEtiqueta.clear();
}

bool SelecionarModeloEtiqueta()
{
    // COUNT and MIN come in one row, even when no model matches. When the count is 1, MIN is the
    // code of that single model, which saves a second search.
    db::Query conta(geral(), QStringLiteral("SELECT COUNT(*) QUANTIDADE, MIN(CADASTRO) CADASTRO FROM MODELO_ETIQUETA "
                                            "WHERE EMPRESA = :EMPRESA AND INATIVO = '1'"));
    conta.setInt("EMPRESA", EmpresaAtual);
    conta.open();
    const int quantidade = conta.field("QUANTIDADE").asInt();
    if (quantidade == 0) {
        MensagemAtencao(QStringLiteral("Nenhuma Etiqueta Cadastrada. Verifique..."));
        return false;
    }
    if (quantidade == 1)
        return lerModeloEtiqueta(conta.field("CADASTRO").asInt());
    // With several models the choice belongs to the lookup. An unset lookup and a cancelled one
    // both give 0, and the globals then keep their former content.
    const int escolhido = ConsultarModeloEtiqueta ? ConsultarModeloEtiqueta() : 0;
    return escolhido > 0 && lerModeloEtiqueta(escolhido);
}

QString FiltrarDigitosVirgulaAsterisco(const QString& texto)
{
    if (dm)
        AbrirParametrosEmpresa();
    QString r;
    for (QChar c : texto)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('*'))
            r += c;
    return r;
}

// Looks for a stored code first and draws a new one only when none is above 0. The CNPJ/CPF, when
// given, takes precedence over the customer code, which is then ignored.
int ObterParticipanteSped(int empresa, const QString& cnpjCpf, int cliente)
{
    const QString cnpj = cnpjCpf.trimmed();
    if (cnpj.isEmpty() && cliente <= 0)
        return 0;
    // Several customers of the company may share one CNPJ/CPF. The descending order with nulls
    // last picks the one holding the highest code, so a record without a code reuses its sibling's
    // instead of drawing another.
    db::Query q(geral(), cnpj.isEmpty()
                             ? QStringLiteral("SELECT FIRST 1 PARTICIPANTE_SPED_FISCAL FROM CLIENTE "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CLIENTE")
                             : QStringLiteral("SELECT FIRST 1 PARTICIPANTE_SPED_FISCAL FROM CLIENTE "
                                              "WHERE EMPRESA = :EMPRESA AND CNPJ_CPF = :CNPJ_CPF "
                                              "ORDER BY PARTICIPANTE_SPED_FISCAL DESC NULLS LAST"));
    q.setInt("EMPRESA", empresa);
    if (cnpj.isEmpty())
        q.setInt("CLIENTE", cliente);
    else
        q.setString("CNPJ_CPF", cnpjCpf);
    q.open();
    if (!q.isEmpty() && q.field("PARTICIPANTE_SPED_FISCAL").asInt() > 0)
        return q.field("PARTICIPANTE_SPED_FISCAL").asInt();

    // The generator's name is built from the company number only.
    const QString gerador = QStringLiteral("PARTICIPANTE_SPED_FISCAL_") + QString::number(empresa).rightJustified(3, QLatin1Char('0'));
    // An identifier cannot be a bound parameter, so the name is quoted into the text; company 7
    // gives PARTICIPANTE_SPED_FISCAL_007. RDB$DATABASE has exactly one row, so the generator
    // advances once. Generators ignore rollback: a drawn number is spent even if the caller never
    // stores it.
    db::Query g(geral(), QStringLiteral("SELECT GEN_ID(%1, 1) ULTIMO FROM RDB$DATABASE")
                             .arg(db::Database::quoteIdentifier(gerador)));
    g.open();
    return g.field("ULTIMO").asInt();
}

std::optional<LinhaListaPreco> LerLinhaListaPreco(int produto, int lista)
{
    // Price and freight come from the item line, packaging from the list's own row. If the product
    // appears more than once in the list, the lowest SEQ decides.
    db::Query q(geral(), QStringLiteral("SELECT FIRST 1 I.PRECO_VENDA, L.VALOR_EMBALAGEM, I.VALOR_FRETE "
                                        "FROM IT_LISTA_TABELA_PRECO I "
                                        "JOIN LISTA_TABELA_PRECO L ON L.EMPRESA = I.EMPRESA AND L.NUMERO = I.NUMERO "
                                        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :LISTA AND I.PRODUTO = :PRODUTO "
                                        "ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("LISTA", lista);
    q.setInt("PRODUTO", produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return LinhaListaPreco{q.field("PRECO_VENDA").asDouble(), q.field("VALOR_EMBALAGEM").asDouble(),
                           q.field("VALOR_FRETE").asDouble()};
}

// Tries three answers in order: the normal price when lists do not apply, the list price, and last
// a question to the user. The question blocks the caller, so this is unsuited to unattended work.
double ObterPrecoTabelaVenda(int produto, const QString& descricao, int lista, double precoNormal,
                             const QString& embalagem)
{
    const std::optional<ItemLista> item = itemListaPreco(produto, lista);
    if (!item)
        return precoNormal;
    if (embalagem.toUpper() == QLatin1String("SIM") && item->precoVenda + item->valorEmbalagem > 0)
        return os::roundHalfAway(item->precoVenda + item->valorEmbalagem, 2);
    if (item->precoVenda > 0)
        return item->precoVenda;
    // Reached when the product is missing from the list and also when its line has a price of
    // zero. Refusing gives 0, which the caller must read as "no price", not as a free product.
    return Confirmar(QStringLiteral("O Produto ( ") + QString::number(produto) + QStringLiteral(" )  ") + descricao
                     + QStringLiteral("\rnão se encontra na Tabela de Preço de Venda. Deseja Utilizar o Preço de "
                                      "Venda Normal do Produto ?"))
        ? precoNormal
        : 0.0;
}

double ObterFreteTabelaVenda(int produto, const QString& descricao, int lista)
{
    Q_UNUSED(descricao)
    const std::optional<ItemLista> item = itemListaPreco(produto, lista);
    // Unlike the price, a missing freight asks nothing: lists not in use, no line and a freight of
    // zero or less all give 0.
    return item && item->valorFrete > 0 ? item->valorFrete : 0.0;
}

QString RecusaComissaoComprometida(db::Transaction& tr, const QString& documento, int cliente, int numero, int serie,
                                   int seq, int item, bool alterar)
{
    // Key shared by both queries below, so they judge the same titles. The SEQ test is true for
    // every instalment when 0 is bound.
    const QString chave = QStringLiteral("EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND "
                                         "NUMERO = :NUMERO AND SERIE = :SERIE AND (:SEQ = 0 OR SEQ = :SEQ)");
    // Binds just the shared key; ITEM is bound apart because only the settlement query has that
    // parameter.
    const auto vincular = [&](db::Query& q) {
        q.setInt("EMPRESA", EmpresaAtual);
        q.setString("DOCUMENTO", documento);
        q.setInt("CLIENTE", cliente);
        q.setInt("NUMERO", numero);
        q.setInt("SERIE", serie);
        q.setInt("SEQ", seq);
    };
    tr.ensureActive();
    db::Query linha(tr, QStringLiteral("SELECT FIRST 1 SEQ, STATUS_COMISSAO_LIQUIDACAO FROM IT_RECEBER WHERE ") + chave
                            + QStringLiteral(" AND (:ITEM = 0 OR ITEM = :ITEM) AND STATUS_COMISSAO_LIQUIDACAO IN "
                                             "('Empenhado', 'Liquidado', 'Cancelado') ORDER BY SEQ, ITEM"));
    vincular(linha);
    linha.setInt("ITEM", item);
    linha.open();
    if (!linha.isEmpty())
        return QStringLiteral("O Título  %1  Parc.  %2 possuí Comissão do Representante e está em Situação de %3\r"
                              "Impossível %4 a Baixa do Título. Verifique...")
            .arg(numero)
            .arg(linha.field(0).asInt())
            .arg(linha.field(1).asString(), alterar ? QStringLiteral("alterar") : QStringLiteral("excluir"));
    // The title's own commission matters only when the whole title is to go. Changing a
    // settlement, or removing a single line, leaves the title in place, so the check ends here.
    if (item > 0 || alterar)
        return {};
    db::Query titulo(tr, QStringLiteral("SELECT FIRST 1 SEQ, STATUS_COMISSAO_FATURA FROM RECEBER WHERE ") + chave
                             + QStringLiteral(" AND STATUS_COMISSAO_FATURA IN ('Empenhado', 'Liquidado') ORDER BY SEQ"));
    vincular(titulo);
    titulo.open();
    if (!titulo.isEmpty())
        return QStringLiteral("O Título  %1  Parc.  %2 possuí Comissão do Representante e está em Situação de %3\r"
                              "Impossível excluir o Título. Verifique...")
            .arg(numero)
            .arg(titulo.field(0).asInt())
            .arg(titulo.field(1).asString());
    return {};
}

bool VerificarComissaoEmpenhada(const QString& documento, int numero, int serie, int seq, int cliente)
{
    // The flag value "1" is what makes the search run; with any other value the answer is false
    // without touching the titles.
    if (ParsisEmpresaAtual().texto(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA) != QLatin1String("1"))
        return false;
    const QString condicao = condicaoTitulo(documento, numero, serie, seq, cliente);
    db::Query titulo(geral(), QStringLiteral("SELECT FIRST 1 1 X FROM RECEBER R WHERE ") + condicao
                                  + QStringLiteral(" AND R.STATUS_COMISSAO_FATURA = 'Empenhado'"));
    vincularTitulo(titulo, documento, numero, serie, seq, cliente);
    titulo.open();
    if (!titulo.isEmpty())
        return true;
    // Second chance: the title itself is not committed, but one of its settlements may be. The
    // join brings in R so that the same condition text and the same binding serve both queries.
    db::Query baixa(geral(), QStringLiteral("SELECT FIRST 1 1 X FROM IT_RECEBER I JOIN RECEBER R ON "
                                            "R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND "
                                            "R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE "
                                            "AND R.SEQ = I.SEQ WHERE ")
                                 + condicao + QStringLiteral(" AND I.STATUS_COMISSAO_LIQUIDACAO = 'Empenhado'"));
    vincularTitulo(baixa, documento, numero, serie, seq, cliente);
    baixa.open();
    return !baixa.isEmpty();
}

// Example: 105 paid with 5 of interest gives 100, but a title base of 300 with 250 already
// credited leaves 50, so 50 is the answer. If the earlier bases add up to more than 300, the
// result is 0.
double BaseComissaoLiquidacao(double valor, double juros, double baseTitulo, double baseCreditada)
{
    return os::roundHalfAway(std::max(0.0, std::min(valor - juros, baseTitulo - baseCreditada)), 3);
}

// The 3000 joins the 100 of the percentage and the 30 days of the month: 2 percent a month on
// 150.00 is 0.10 a day.
double JurosAtrasoDia(double taxaMensal, double valor) { return taxaMensal * valor / 3000.0; }

double JurosAtraso(double taxaMensal, double valor, long long dias)
{
    if (dias <= 0)
        return 0;
    // Multiplies by the days before rounding. At 2 percent on 100.00 a day costs 0.0666..., so ten
    // days cost 0.67; adding ten days rounded to 0.07 would charge 0.70.
    return os::roundHalfAway(static_cast<double>(dias) * taxaMensal * valor / 3000.0, 2);
}

// The text must hold at least twelve characters, all digits: positions are read without a length
// test, and digitValue gives -1 for anything else.
int DigitoVerificadorEan13(const QString& dozeDigitos)
{
    int soma = 0;
    for (qsizetype i = 0; i < 12; ++i)
        soma += dozeDigitos.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // Completes the sum to the next multiple of ten. For 123456789012 the sum is 92 and the digit
    // 8; the outer remainder turns 10 into 0 when the sum already ends in 0.
    return (10 - soma % 10) % 10;
}

bool ImprimirCheque(const QString& banco, const QString& cidade, const QString& favorecido, const QDate& data,
                    double valor)
{
    const Parsis& parametros = ParsisEmpresaAtual();
    // False here comes without a message, while a failed print shows one; the caller cannot tell
    // the two apart from the result.
    if (parametros.texto(parsis::Coluna::MODELO_IMPRESSORA_CHEQUE) != QLatin1String("BEMATECH DOCUMENT PRINTER"))
        return false;
    const QString porta = parametros.texto(parsis::Coluna::PORTA_COMUNICACAO_CHEQUE);
    bool pronto = false;
    try {
        pronto = enviarCheque(porta, ComandosImpressaoCheque(banco, cidade, favorecido, data, valor));
    } catch (const std::exception& e) {
        // The pause after releasing the printer applies to failure as well as success, and here it
        // comes before the message. It blocks the calling thread.
        QThread::msleep(static_cast<unsigned long>(EsperaLiberacaoImpressoraChequeMs));
        MensagemAtencao(QStringLiteral("Não foi possível imprimir o cheque na impressora da porta ") + porta
                        + QStringLiteral(".\r") + QString::fromUtf8(e.what()));
        return false;
    }
    QThread::msleep(static_cast<unsigned long>(EsperaLiberacaoImpressoraChequeMs));
    return pronto;
}

void MarcarChequeImpresso(int empresa, int numero)
{
    db::Query q(geral(), QStringLiteral("UPDATE CHEQUE_EMITIDO SET IMPRESSO = '2' WHERE EMPRESA = :EMPRESA AND "
                                        "NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    q.execute();
    // The commit covers everything pending in the general transaction, not just this update, so
    // call it only when that other work may become permanent. Retaining keeps the transaction open
    // for later queries.
    dm->trgeral->commitRetaining();
}

QString VerificarLimiteCredito(int cliente, double valorTitulo)
{
    db::Query c(geral(), QStringLiteral("SELECT LIMITE_CREDITO FROM CLIENTE WHERE EMPRESA = :EMPRESA AND "
                                        "CADASTRO = :CLIENTE"));
    c.setInt("EMPRESA", EmpresaAtual);
    c.setInt("CLIENTE", cliente);
    c.open();
    // A customer that is not found counts as having no limit, and so does a limit of zero or less:
    // neither blocks the title.
    const double limite = c.isEmpty() ? 0.0 : c.field("LIMITE_CREDITO").asDouble();
    if (limite <= 0)
        return QString();
    db::Query s(geral(), QStringLiteral("SELECT SUM(SALDO_LIQUIDO) TOTAL FROM RECEBER WHERE EMPRESA = :EMPRESA AND "
                                        "CLIENTE = :CLIENTE"));
    s.setInt("EMPRESA", EmpresaAtual);
    s.setInt("CLIENTE", cliente);
    s.open();
    const double total = s.field("TOTAL").asDouble();
    // Both sides are rounded to cents so that binary residue cannot decide. Reaching the limit
    // exactly is allowed: with a limit of 1000 and 900 open, a title of 100.00 passes and one of
    // 100.01 is refused.
    if (total >= 0 && os::roundHalfAway(total + valorTitulo, 2) > os::roundHalfAway(limite, 2))
        return QStringLiteral("O valor total do título é maior do que o valor do limite do crédito do cliente. \r"
                              "Por favor, solicite a liberação do Faturamento e clique em \"OK\" .");
    return QString();
}

int ProximoItemTabela(db::Transaction& transacao, const QString& tabela, const QString& documento,
                      const QString& serie, int fornecedor, int numero, int seq)
{
    const QString nome = tabela.trimmed().toUpper();
    // The table name is joined into the SQL because it cannot be bound, so only these two names
    // are accepted; anything else throws before a query is built.
    if (nome != QLatin1String("IT_PAGAR") && nome != QLatin1String("IT_PAGAR_CHEQUE_RECEBIDO"))
        throw std::invalid_argument("Tabela de baixas do contas a pagar desconhecida.");
    transacao.ensureActive();
    db::Query q(transacao, QStringLiteral(" SELECT MAX(ITEM) ITEM FROM ") + nome
                               + QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                                "FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE "
                                                "AND SEQ = :SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", documento);
    q.setInt("FORNECEDOR", fornecedor);
    q.setInt("NUMERO", numero);
    q.setString("SERIE", serie);
    q.setInt("SEQ", seq);
    q.open();
    return q.field("ITEM").asInt();
}

int ProximoItemPagar(db::Transaction& transacao, const QString& documento, const QString& serie, int fornecedor,
                     int numero, int seq)
{
    // Both tables share one numbering per instalment, so the higher maximum counts: with 3 in one
    // and 5 in the other the answer is 5, and the next line takes 6. Looking at one table alone
    // could repeat a number.
    return std::max(ProximoItemTabela(transacao, QStringLiteral("IT_PAGAR"), documento, serie, fornecedor, numero, seq),
                    ProximoItemTabela(transacao, QStringLiteral("IT_PAGAR_CHEQUE_RECEBIDO"), documento, serie,
                                      fornecedor, numero, seq));
}
