/*
 * Turns a bank's boleto return file into a list of classified details, then settles the listed
 * ones against the receivable titles. ImportarRetorno parses the bytes and gives each detail a
 * result, VerificarBaixaRetorno looks for settings that would stop the settlement, and
 * BaixarRetorno does the writing, so they are meant to run in that order. What was done is kept in
 * RETORNO_BOLETO, one row per file known by its SHA-256, and IT_RETORNO_BOLETO, one row per file
 * line. Those rows let a run that stopped halfway be started again: lines already recorded are
 * passed over, and fees already tied to a "TR" title are not summed again.
 */
#include "collection/baixa_retorno.h"
#include "services/udm.h"

#include "collection/recusas_boleto.h"
#include "collection/tarifa_retorno.h"
#include "collection_engine/arquivo_banco.h"
#include "collection_engine/vqCob001.h"
#include "collection_engine/vqCob085.h"
#include "collection_engine/vqCob104.h"
#include "collection_engine/vqCob237.h"
#include "collection_engine/vqCob341.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "receivables/regras_receber.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "treasury/estorno_pagamento_receber.h"
#include "treasury/cheques_comum.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <memory>

namespace {

// The fees no "TR" title holds yet: every listed row's, the rows refused at
// settlement too (their title was settled meanwhile or went away; the bank
// charged the fee all the same).
const QString TarifaPendenteRetorno =
    QStringLiteral("RESULTADO IN ('Baixado', 'Recusado') AND TARIFA_NUMERO IS NULL");

// The code is compared as three-digit text, so "1" would match nothing. ImportarRetorno uses the
// result without testing for null, so a bank that LerCabecalhoRetorno accepts needs a branch here.
std::unique_ptr<TvqBancoClasse> leitorDoBancoRetorno(const QString& banco)
{
    if (banco == QLatin1String("001"))
        return std::make_unique<TvqBanco001>();
    if (banco == QLatin1String("085"))
        return std::make_unique<TvqBanco085>();
    if (banco == QLatin1String("104"))
        return std::make_unique<TvqBanco104>();
    if (banco == QLatin1String("237"))
        return std::make_unique<TvqBanco237>();
    if (banco == QLatin1String("341"))
        return std::make_unique<TvqBanco341>();
    return nullptr;
}

// Drops whatever is not a digit, so that a number typed with separators meets the one in the file:
// "12/345-6" gives 123456. Text with no digit gives 0, which callers must take as "no number".
qint64 digitosComoNumeroRetorno(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d.append(c);
    // Eighteen digits always fit a qint64 and nineteen may not. The last ones are kept because
    // leading zeros and prefixes stand at the front.
    d = d.right(18);
    return d.isEmpty() ? 0 : d.toLongLong();
}

QString contasTextoRetorno(const QList<int>& contas)
{
    QStringList t;
    for (int c : contas)
        t << QString::number(c);
    return t.join(QStringLiteral(", "));
}

// Titles with an external boleto number on the return's accounts, by the
// number's digits; read once per import.
struct TituloExterno {
    // Carries its own situacao, which ImportarRetorno judges just like that of a title found by
    // the system's own number.
    TituloRetorno titulo;
    // The number as stored, trimmed but with its punctuation, for showing to the user; the map is
    // keyed by its digits alone.
    QString numeroBoleto;
    int conta = 0;
};
// Titles whose numbers have the same digits share one list, which is how the caller sees an
// ambiguous number. The query does not filter on the balance, so settled titles come too and can
// be reported as such.
QHash<qint64, QList<TituloExterno>> titulosExternosRetorno(db::Transaction& tr, const QList<int>& contas)
{
    QHash<qint64, QList<TituloExterno>> mapa;
    QStringList marcas;
    for (int i = 0; i < contas.size(); ++i)
        marcas << QStringLiteral(":C%1").arg(i);
    // With no account the query would end in an empty IN (), which is not valid SQL.
    if (marcas.isEmpty())
        return mapa;
    db::Query q(tr, QStringLiteral("SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.VALOR, R.SALDO, "
                                   "R.VALOR_RECEBIDO, R.EMISSAO, R.VENCIMENTO, R.NUMERO_BOLETO, R.CONTA, CL.NOME "
                                   "NOME_CLIENTE FROM RECEBER R LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND "
                                   "CL.CADASTRO = R.CLIENTE WHERE R.EMPRESA = :EMPRESA AND R.NUMERO_BOLETO > '' AND "
                                   "R.CONTA IN (")
                        + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    // Binds the same names built above: accounts 7 and 12 become :C0 and :C1.
    for (int i = 0; i < contas.size(); ++i)
        q.setInt(QStringLiteral("C%1").arg(i), contas[i]);
    q.open();
    for (; !q.eof(); q.next()) {
        TituloExterno e;
        e.numeroBoleto = q.field("NUMERO_BOLETO").asString().trimmed();
        const qint64 n = digitosComoNumeroRetorno(e.numeroBoleto);
        // A stored number without digits would land on key 0 together with others like it, and
        // unrelated titles would look ambiguous.
        if (n <= 0)
            continue;
        LerTituloRetorno(q, e.titulo);
        // Set after LerTituloRetorno so that the digits of the external number are what the title
        // keeps.
        e.titulo.boletoNumero = n;
        e.conta = q.field("CONTA").asInt();
        mapa[n].append(e);
    }
    return mapa;
}

// Copies only what identifies and describes the title; the paid amounts stay as the file gave
// them. The caller must set contaBoleto beforehand, since it is replaced only when the title has
// an account.
void preencherTituloRetorno(DetalheRetorno& d, const TituloRetorno& t)
{
    d.chave = {t.documento, t.cliente, t.numero, t.serie, t.seq};
    // The account the title's boleto was issued on, of the file's accounts.
    if (t.conta > 0)
        d.contaBoleto = t.conta;
    d.nomeCliente = t.nomeCliente;
    d.emissao = t.emissao;
    d.vencimento = t.vencimento;
    d.valor = t.valor;
}

QString dinheiroRetorno(double v) { return os::formatNumber(v, 2); }

} // namespace

// These words are stored in RESULTADO and the SQL in this file compares against 'Baixado' and
// 'Recusado'. Changing either text would leave fees and settled amounts out of the sums, for old
// rows as well as new ones. A new enum value needs a case here or its rows are stored with no
// result text.
QString TextoResultadoRetorno(ResultadoDetalheRetorno r)
{
    switch (r) {
    case ResultadoDetalheRetorno::Listado: return QStringLiteral("Listado");
    case ResultadoDetalheRetorno::JaBaixado: return QStringLiteral("Já Baixado");
    case ResultadoDetalheRetorno::NaoEncontrado: return QStringLiteral("Não Encontrado");
    case ResultadoDetalheRetorno::Ambiguo: return QStringLiteral("Ambíguo");
    case ResultadoDetalheRetorno::Duplicado: return QStringLiteral("Duplicado");
    case ResultadoDetalheRetorno::Ignorado: return QStringLiteral("Ignorado");
    case ResultadoDetalheRetorno::Baixado: return QStringLiteral("Baixado");
    case ResultadoDetalheRetorno::Recusado: return QStringLiteral("Recusado");
    }
    return {};
}

// Counts the details still to be settled; VerificarBaixaRetorno uses it to tell whether there is
// anything to do.
int ImportacaoRetorno::listados() const
{
    int n = 0;
    for (const DetalheRetorno& d : detalhes)
        n += d.resultado == ResultadoDetalheRetorno::Listado;
    return n;
}

// Empty unless the import found a row with the same SHA-256. It only informs: a file read before
// may be run again.
QString ImportacaoRetorno::avisoAnterior() const
{
    if (retornoAnterior <= 0)
        return {};
    return QStringLiteral("Este Arquivo de Retorno já foi Lido em %1 (Retorno Nº %2). Os Títulos já Baixados por ele "
                          "não serão Baixados Novamente.")
        .arg(dataAnterior.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
        .arg(retornoAnterior);
}

QString ImportacaoRetorno::listaJaBaixados() const
{
    QString s;
    for (const DetalheRetorno& d : detalhes)
        if (d.resultado == ResultadoDetalheRetorno::JaBaixado)
            s += QStringLiteral("Boleto Nº %1  -  %2  %3  Parc. %4   %5\r")
                     .arg(d.numeroBoleto, d.chave.documento)
                     .arg(d.chave.numero)
                     .arg(d.chave.seq)
                     .arg(d.nomeCliente);
    return s;
}

// Bank 001 lines show the amount paid where the others show the payer's name. Ambiguous and
// duplicate lines are listed here too, with the reason in parentheses, because they also need the
// user's attention.
QString ImportacaoRetorno::listaNaoEncontrados() const
{
    QString s;
    for (const DetalheRetorno& d : detalhes) {
        if (d.resultado == ResultadoDetalheRetorno::NaoEncontrado)
            s += cabecalho.banco == QLatin1String("001")
                     ? QStringLiteral("%1  R$  %2\r").arg(d.documentoArquivo, dinheiroRetorno(d.valorPago))
                     : QStringLiteral("%1  %2\r").arg(d.documentoArquivo, d.sacado);
        else if (d.resultado == ResultadoDetalheRetorno::Ambiguo || d.resultado == ResultadoDetalheRetorno::Duplicado)
            s += QStringLiteral("%1  %2  (%3)\r").arg(d.documentoArquivo, d.sacado, d.motivo);
    }
    return s;
}

// Classifies each line without settling anything. A failure in the header, the accounts or the
// parsing comes back in erro, with the fields filled up to that point and no details, so callers
// must look at erro first. Past that, each title in the file yields exactly one detail, ignored
// ones included.
ImportacaoRetorno ImportarRetorno(db::Transaction& tr, const QString& nomeArquivo, const QByteArray& conteudo,
                                  const std::function<void(int, int)>& passo)
{
    ImportacaoRetorno imp;
    imp.nomeArquivo = nomeArquivo;
    // Taken over the raw bytes, so the same content under another file name is still the same
    // return, while a single changed byte makes it a new one.
    imp.sha256 = QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex();
    const QStringList linhas = LinhasArquivoBanco(conteudo);
    const LeituraCabecalhoRetorno cab = LerCabecalhoRetorno(linhas);
    if (!cab.erro.isEmpty()) {
        imp.erro = cab.erro;
        return imp;
    }
    imp.cabecalho = cab.cabecalho;
    imp.contas = LerContasRetorno(tr, imp.cabecalho);
    if (!imp.contas.erro.isEmpty()) {
        imp.erro = imp.contas.erro;
        return imp;
    }

    TvqCobranca cobranca;
    try {
        ColetaAvisosCobranca avisos;
        const auto leitor = leitorDoBancoRetorno(imp.cabecalho.banco);
        leitor->LerRetorno(cobranca, linhas);
        imp.avisos = avisos.Avisos();
    } catch (const EvqCobranca& e) {
        imp.erro = e.Mensagem();
        return imp;
    }

    // The file read before: its rows tell what it settled.
    {
        db::Query q(tr, QStringLiteral("SELECT NUMERO, DATA FROM RETORNO_BOLETO WHERE EMPRESA = :EMPRESA AND "
                                       "SHA256 = :SHA"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("SHA"), QString::fromLatin1(imp.sha256));
        q.open();
        // A repeated file is not refused here. Its earlier number and date feed avisoAnterior, and
        // its titles are still looked up one by one below.
        if (!q.isEmpty()) {
            imp.retornoAnterior = q.field("NUMERO").asInt();
            imp.dataAnterior = q.field("DATA").asDateTime();
            db::Query t(tr, QStringLiteral("SELECT COALESCE(SUM(VALOR_DESPESA_BOLETO), 0) FROM IT_RETORNO_BOLETO "
                                           "WHERE EMPRESA = :EMPRESA AND RETORNO = :RETORNO AND ") +
                                TarifaPendenteRetorno);
            t.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            t.setInt(QStringLiteral("RETORNO"), imp.retornoAnterior);
            t.open();
            // Fees left unbooked by the earlier run, for instance one that stopped after the
            // titles. They let VerificarBaixaRetorno accept a file that has no title left to
            // settle.
            imp.tarifasPendentes = os::roundMoney(t.field(0).asDouble());
        }
    }

    const int banco = imp.cabecalho.banco.toInt();
    // Banks 237 and 341 use the 400-column layout and the other three the 240-column one. The flag
    // decides which field holds the document number and how the interest is worked out.
    const bool cnab400 = banco == 237 || banco == 341;
    const bool externos = ParametroAtivo(parsis::Coluna::UTILIZA_BOLETO_EXTERNO);
    QHash<qint64, QList<TituloExterno>> mapaExternos;
    // Kept apart from the map because the map may be empty after being read; testing the map
    // instead would repeat the query for each title not found.
    bool externosLidos = false;
    QSet<QString> titulosVistos;
    const int n = cobranca.Titulos.Count();
    for (int i = 0; i < n; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        DetalheRetorno d;
        d.linha = t.LinhaRetorno;
        d.nossoNumero = t.NossoNumero;
        d.ocorrencia = t.DescricaoOcorrenciaOriginal.isEmpty() ? t.OcorrenciaOriginal : t.DescricaoOcorrenciaOriginal;
        // The document number: 59-73 of segment T in CNAB 240, where the readers keep it as SeuNumero.
        d.documentoArquivo = (cnab400 ? t.NumeroDocumento : t.SeuNumero).trimmed();
        d.sacado = t.Sacado.Nome.trimmed();
        d.dataPagamento = t.DataOcorrencia;
        d.dataCredito = t.DataCredito;
        d.valorPago = os::roundMoney(t.ValorPago);
        d.tarifa = os::roundMoney(t.ValorDespesaCobranca);
        // In CNAB 240 other credits count as interest: 5.00 plus 0.30 gives 5.30. In CNAB 400 the
        // fee comes off: interest of 5.00 with a fee of 2.00 gives 3.00, and interest of 1.50 with
        // the same fee gives 0.
        double juros = t.ValorMoraJuros + (cnab400 ? 0.0 : t.ValorOutrosCreditos);
        // The CNAB 400 banks give the interest with their fee in it; an
        // interest below the fee never held it, and no interest is negative.
        if (cnab400 && juros > 0)
            juros = std::max(0.0, juros - t.ValorDespesaCobranca);
        d.juros = os::roundMoney(juros);
        // The detail has a single field for reductions, so the rebate is added to the discount.
        d.desconto = os::roundMoney(t.ValorDesconto + t.ValorAbatimento);
        if (passo)
            passo(i + 1, n);

        // Entries, refusals and other notices do not pay a title. They are kept as ignored details
        // so that the file's row set is complete.
        if (t.NaturezaOcorrencia != ncLiquidacao) {
            d.resultado = ResultadoDetalheRetorno::Ignorado;
            // A refusal names the bank's reasons, for the user to mend the title and send it again.
            d.motivo = t.MotivoRejeicaoComando.isEmpty() ? d.ocorrencia
                                                         : d.ocorrencia + QStringLiteral(": ") + t.MotivoRejeicaoComando;
            imp.detalhes.append(d);
            continue;
        }
        // The settlement needs both an amount and a date, so a line lacking either is set aside
        // before any title is looked up.
        if (d.valorPago <= 0 || !d.dataPagamento.isValid()) {
            d.resultado = ResultadoDetalheRetorno::Ignorado;
            d.motivo = QStringLiteral("Liquidação sem Valor Pago ou Data");
            imp.detalhes.append(d);
            continue;
        }
        TituloRetorno achado = LocalizarTituloRetorno(tr, banco, imp.contas, t.NossoNumero);
        d.numeroBoleto = achado.boletoNumero > 0 ? QString::number(achado.boletoNumero) : QString();
        // Starting value for lines whose title is not found or has no account; value(0) gives 0
        // should the list be empty.
        d.contaBoleto = imp.contas.contas.value(0);
        // External numbers are tried only after the system's own numbering has failed, so a title
        // found by its own number wins over an external one with the same digits.
        if (achado.situacao == SituacaoTituloRetorno::NaoEncontrado && externos) {
            if (!externosLidos) {
                mapaExternos = titulosExternosRetorno(tr, imp.contas.contas);
                externosLidos = true;
            }
            // Uses the boleto number the lookup worked out of the bank's field when there is one,
            // and otherwise the digits of the whole field.
            const qint64 numero = achado.boletoNumero > 0 ? achado.boletoNumero : digitosComoNumeroRetorno(t.NossoNumero);
            const QList<TituloExterno> lista = mapaExternos.value(numero);
            if (lista.size() > 1) {
                achado.situacao = SituacaoTituloRetorno::Ambiguo;
            } else if (lista.size() == 1) {
                // Replaces the whole result, situacao included, so an external title already
                // settled goes to the JaBaixado case below instead of being listed.
                achado = lista.first().titulo;
                d.numeroBoleto = lista.first().numeroBoleto;
                d.contaBoleto = lista.first().conta;
            }
        }
        // Each continue here moves on to the next line of the file, not just out of the switch;
        // only a title found and open reaches the code after it.
        switch (achado.situacao) {
        case SituacaoTituloRetorno::NaoEncontrado:
            d.resultado = ResultadoDetalheRetorno::NaoEncontrado;
            d.motivo = QStringLiteral("Título não Encontrado no Sistema");
            imp.detalhes.append(d);
            continue;
        case SituacaoTituloRetorno::Ambiguo:
            d.resultado = ResultadoDetalheRetorno::Ambiguo;
            d.motivo = QStringLiteral("Mais de um Título com o Boleto Nº %1").arg(d.numeroBoleto.isEmpty()
                                                                                   ? t.NossoNumero
                                                                                   : d.numeroBoleto);
            imp.detalhes.append(d);
            continue;
        case SituacaoTituloRetorno::JaBaixado:
            preencherTituloRetorno(d, achado);
            d.resultado = ResultadoDetalheRetorno::JaBaixado;
            d.motivo = MensagemTituloJaBaixado(d.chave);
            imp.detalhes.append(d);
            continue;
        case SituacaoTituloRetorno::Encontrado:
            break;
        }
        preencherTituloRetorno(d, achado);
        // The separator keeps neighbouring parts apart: client 1 with number 23 gives 1|23, and
        // client 12 with number 3 gives 12|3.
        const QString chave = QStringLiteral("%1|%2|%3|%4|%5")
                                  .arg(d.chave.documento)
                                  .arg(d.chave.cliente)
                                  .arg(d.chave.numero)
                                  .arg(d.chave.serie)
                                  .arg(d.chave.seq);
        // The first line for a title is the one settled. Later ones are shown with a reason and
        // stay out of the total, so one title is not paid twice by one file.
        if (titulosVistos.contains(chave)) {
            d.resultado = ResultadoDetalheRetorno::Duplicado;
            d.motivo = QStringLiteral("Título já Listado em outra Linha do Arquivo");
            imp.detalhes.append(d);
            continue;
        }
        titulosVistos.insert(chave);
        d.resultado = ResultadoDetalheRetorno::Listado;
        // Rounded at each addition so that binary fractions do not build up over a long file. Only
        // listed details count towards it.
        imp.total = os::roundMoney(imp.total + d.valorPago);
        imp.detalhes.append(d);
    }
    return imp;
}

// Returns the message that stops the settlement, or an empty text when it may go on. BaixarRetorno
// does not call it, so the caller has to, and early enough that a wrong setting shows up before
// the first title is committed.
QString VerificarBaixaRetorno(db::Transaction& tr, const ImportacaoRetorno& imp)
{
    // A file with no listed title still goes on when fees from an earlier run are waiting to be
    // booked.
    if (imp.listados() == 0 && os::roundMoney(imp.tarifasPendentes) <= 0)
        return QStringLiteral("Não Existem Boletos Bancários a serem Baixados. Verifique...");
    const Parsis& par = ParsisEmpresaAtual();
    const auto forma = LerFormaPagamentoReceber(tr, par.inteiro(parsis::Coluna::FORMA_PAGAMENTO_BOLETO));
    if (!forma)
        return QStringLiteral("Forma de pagamento padrão para baixa de boletos, não configurada. Acesse as "
                              "configurações do sistema e configure.\r\r") +
               OndeFormaPagamentoRetorno(QStringLiteral("FORMA_PAGAMENTO_BOLETO"));
    if (!forma->financeiro())
        return QStringLiteral("A Forma de pagamento padrão para baixa de boletos deve ser do Tipo \"Financeiro\". "
                              "Verifique...\r\r") +
               OndeFormaPagamentoRetorno(QStringLiteral("FORMA_PAGAMENTO_BOLETO"), QStringLiteral("Financeiro"));
    // Adds the fees of an earlier run to those of the lines about to be settled. With 3.00 pending
    // and two listed lines of 1.50, the sum is 6.00.
    double tarifas = imp.tarifasPendentes;
    bool bordero = false;
    for (const DetalheRetorno& d : imp.detalhes) {
        if (d.resultado != ResultadoDetalheRetorno::Listado)
            continue;
        tarifas += d.tarifa;
        // One discounted title is enough to require the second payment form, so titles stop being
        // read once one is found.
        if (!bordero) {
            const auto t = LerTitulo(tr, d.chave);
            bordero = t && t->descontoBanco;
        }
    }
    if (bordero) {
        const auto formaBordero =
            LerFormaPagamentoReceber(tr, par.inteiro(parsis::Coluna::FORMA_PAGAMENTO_DESCONTO_TITULO));
        if (!formaBordero)
            return QStringLiteral("Forma de pagamento para baixa de títulos em borderô de desconto, não configurada. "
                                  "Acesse as configurações do sistema e configure.\r\r") +
                   OndeFormaPagamentoRetorno(QStringLiteral("FORMA_PAGAMENTO_DESCONTO_TITULO"));
        // The opposite of the rule for the ordinary form: titles in a discount borderô must not
        // use a "Financeiro" form.
        if (formaBordero->financeiro())
            return QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo \"Contábil\" para títulos "
                                  "em borderô de desconto. Verifique...\r\r") +
                   OndeFormaPagamentoRetorno(QStringLiteral("FORMA_PAGAMENTO_DESCONTO_TITULO"),
                                             QStringLiteral("Contábil"));
    }
    // Fees are booked only under setting "2". The expense is looked up here just to raise its
    // error now, since BaixarRetorno reaches it after the titles are already committed.
    if (par.texto(parsis::Coluna::GRAVA_DESPESA_BOLETO) == QLatin1String("2") && os::roundMoney(tarifas) > 0) {
        try {
            LerDespesaContaRetorno(tr, imp.contas.contas);
        } catch (const ErroTarifaRetorno& e) {
            return e.mensagem();
        }
    }
    return {};
}

namespace {

// The file's row: found by its SHA-256, or written now. Two stations reading
// one file meet on the unique index; the second finds the first's row.
int registrarRetorno(const db::Database& banco, const ImportacaoRetorno& imp, const QDateTime& agora)
{
    // Committed on its own before any title, so the number exists for the line rows and stays the
    // same if the run stops and is started again.
    db::Transaction tr(banco, ParametrosTransacaoTela());
    int numero = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("RETORNO_BOLETO"),
                                  QStringLiteral("Retorno %1").arg(imp.nomeArquivo), [&] {
        // The search belongs inside the repeated block: after a clash on insert, the next pass
        // finds the row the other station wrote and takes its number.
        db::Query q(tr, QStringLiteral("SELECT NUMERO FROM RETORNO_BOLETO WHERE EMPRESA = :EMPRESA AND SHA256 = :SHA"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("SHA"), QString::fromLatin1(imp.sha256));
        q.open();
        if (!q.isEmpty()) {
            numero = q.field(0).asInt();
            return;
        }
        numero = ProximoNumeroEmpresa(tr, QStringLiteral("RETORNO_BOLETO"));
        db::Query i(tr, QStringLiteral("INSERT INTO RETORNO_BOLETO (EMPRESA, NUMERO, NOME_ARQUIVO, SHA256, BANCO, CONTAS, "
                                       "CONTA_BAIXA, DATA, USUARIO, TOTAL_PAGO, TOTAL_BAIXADO, TOTAL_TARIFAS, STATUS) "
                                       "VALUES (:EMPRESA, :NUMERO, :NOME, :SHA, :BANCO, :CONTAS, :CONTA_BAIXA, :DATA, "
                                       ":USUARIO, :TOTAL, 0, 0, 'Em Baixa')"));
        i.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        i.setInt(QStringLiteral("NUMERO"), numero);
        // Cut from the left, so a long path loses its folders and keeps the file name.
        i.setString(QStringLiteral("NOME"), imp.nomeArquivo.right(255));
        i.setString(QStringLiteral("SHA"), QString::fromLatin1(imp.sha256));
        i.setString(QStringLiteral("BANCO"), imp.cabecalho.banco);
        i.setString(QStringLiteral("CONTAS"), contasTextoRetorno(imp.contas.contas).left(200));
        i.setInt(QStringLiteral("CONTA_BAIXA"), imp.contas.contaBaixa);
        i.setDateTime(QStringLiteral("DATA"), agora);
        i.setInt(QStringLiteral("USUARIO"), UsuarioAtual);
        i.setDouble(QStringLiteral("TOTAL"), imp.total);
        // The row starts as 'Em Baixa' with zero totals; the last step of BaixarRetorno fills them
        // in and changes the status.
        i.execute();
    });
    tr.commit();
    return numero;
}

// A row counts whatever its result, so a line once recorded as refused or not found is not tried
// again from the same file.
bool linhaGravadaRetorno(db::Transaction& tr, int retorno, int linha)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM IT_RETORNO_BOLETO WHERE EMPRESA = :EMPRESA AND RETORNO = :RETORNO "
                                   "AND LINHA = :LINHA"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("RETORNO"), retorno);
    q.setInt(QStringLiteral("LINHA"), linha);
    q.open();
    return !q.isEmpty();
}

// Does not commit: the caller's transaction decides whether the row stays, which lets it stand or
// fall together with a settlement. Texts are cut to a fixed length before binding.
void gravarLinhaRetorno(db::Transaction& tr, int retorno, const DetalheRetorno& d, const QDateTime& agora)
{
    db::Query q(tr, QStringLiteral("INSERT INTO IT_RETORNO_BOLETO (EMPRESA, RETORNO, LINHA, NOSSO_NUMERO, BOLETO_NUMERO, "
                                   "OCORRENCIA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, NOME_CLIENTE, DATA_PAGAMENTO, "
                                   "DATA_CREDITO, VALOR_PAGO, JUROS_PAGO, DESCONTO_CONCEDIDO, VALOR_DESPESA_BOLETO, "
                                   "VALOR_BAIXADO, ITEM, RESULTADO, MOTIVO, DATA, USUARIO) VALUES (:EMPRESA, :RETORNO, "
                                   ":LINHA, :NOSSO, :BOLETO, :OCORRENCIA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, "
                                   ":NOME, :PAGAMENTO, :CREDITO, :PAGO, :JUROS, :DESCONTO, :TARIFA, :BAIXADO, :ITEM, "
                                   ":RESULTADO, :MOTIVO, :DATA, :USUARIO)"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("RETORNO"), retorno);
    q.setInt(QStringLiteral("LINHA"), d.linha);
    q.setString(QStringLiteral("NOSSO"), d.nossoNumero.left(25));
    q.setString(QStringLiteral("BOLETO"), d.numeroBoleto.left(20));
    q.setString(QStringLiteral("OCORRENCIA"), d.ocorrencia.left(100));
    // A detail matched to no title has an empty document. Its key columns are then stored as null
    // and the name comes from the payer in the file.
    const bool titulo = !d.chave.documento.isEmpty();
    q.setValue(QStringLiteral("DOCUMENTO"), titulo ? QVariant(d.chave.documento) : QVariant());
    q.setValue(QStringLiteral("CLIENTE"), titulo ? QVariant(d.chave.cliente) : QVariant());
    q.setValue(QStringLiteral("NUMERO"), titulo ? QVariant(d.chave.numero) : QVariant());
    q.setValue(QStringLiteral("SERIE"), titulo ? QVariant(d.chave.serie) : QVariant());
    q.setValue(QStringLiteral("SEQ"), titulo ? QVariant(d.chave.seq) : QVariant());
    q.setString(QStringLiteral("NOME"), (titulo ? d.nomeCliente : d.sacado).left(70));
    q.setDate(QStringLiteral("PAGAMENTO"), d.dataPagamento);
    q.setDate(QStringLiteral("CREDITO"), d.dataCredito);
    q.setDouble(QStringLiteral("PAGO"), d.valorPago);
    q.setDouble(QStringLiteral("JUROS"), d.juros);
    q.setDouble(QStringLiteral("DESCONTO"), d.desconto);
    q.setDouble(QStringLiteral("TARIFA"), d.tarifa);
    q.setDouble(QStringLiteral("BAIXADO"), d.valorBaixado);
    q.setValue(QStringLiteral("ITEM"), db::codeOrNull(d.item));
    q.setString(QStringLiteral("RESULTADO"), TextoResultadoRetorno(d.resultado));
    q.setString(QStringLiteral("MOTIVO"), d.motivo.left(200));
    q.setDateTime(QStringLiteral("DATA"), agora);
    q.setInt(QStringLiteral("USUARIO"), UsuarioAtual);
    q.execute();
}

// Writes a detail's row alone; a row another station wrote first stays.
void gravarLinhaSozinhaRetorno(const db::Database& banco, int retorno, const DetalheRetorno& d, const QDateTime& agora)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    try {
        // Leaving without a commit is enough here, as nothing has been written.
        if (linhaGravadaRetorno(tr, retorno, d.linha))
            return;
        gravarLinhaRetorno(tr, retorno, d, agora);
        tr.commit();
    } catch (const db::Error& e) {
        // Both errors mean that another station is recording this same line. Anything else goes up
        // and ends the run.
        if (!e.isUniqueViolation() && !e.isLockConflict())
            throw;
    }
}

// Calls the optional hook just before a commit, with the step's name and the file line. An
// exception thrown by the hook therefore arrives while that step's work is still uncommitted.
void aoPassoRetorno(const char* passo, int linha)
{
    if (AoPassoBaixaRetorno)
        AoPassoBaixaRetorno(QString::fromLatin1(passo), linha);
}

} // namespace

// Settles each listed title in its own transaction, so one refusal does not undo the others, and
// books the fees once at the end. The returned counts cover this run alone; lines recorded by an
// earlier run or by another station are skipped and not counted.
ResultadoBaixaRetorno BaixarRetorno(const db::Database& banco, const ImportacaoRetorno& imp, const QDateTime& agora,
                                    const std::function<void(int, int)>& passo)
{
    ResultadoBaixaRetorno r;
    r.retorno = registrarRetorno(banco, imp, agora);
    const int total = static_cast<int>(imp.detalhes.size());
    int atual = 0;
    // A copy on purpose: the result, item and settled amount are changed along the way while the
    // import stays as it was read.
    for (DetalheRetorno d : imp.detalhes) {
        if (passo)
            passo(++atual, total);
        // Lines that are not listed are only recorded; they enter neither the counts nor
        // r.detalhes.
        if (d.resultado != ResultadoDetalheRetorno::Listado) {
            gravarLinhaSozinhaRetorno(banco, r.retorno, d, agora);
            continue;
        }
        QString recusa;
        {
            // The block ends this transaction before a refusal is written further down. The
            // refusal row needs a transaction of its own, because the one that failed is never
            // committed.
            db::Transaction tr(banco, ParametrosTransacaoTela());
            if (linhaGravadaRetorno(tr, r.retorno, d.linha))
                continue;
            try {
                PedidoTituloRetorno p;
                p.chave = d.chave;
                p.data = d.dataPagamento;
                p.valorPago = d.valorPago;
                p.juros = d.juros;
                p.desconto = d.desconto;
                p.tarifa = d.tarifa;
                p.conta = imp.contas.contaBaixa;
                const ResultadoReceber feito = BaixarTituloRetorno(tr, p);
                d.item = feito.item;
                d.resultado = ResultadoDetalheRetorno::Baixado;
                d.motivo.clear();
                // What the line holds: read back from the stored line.
                db::Query v(tr, QStringLiteral("SELECT VALOR FROM IT_RECEBER WHERE EMPRESA = :EMPRESA AND DOCUMENTO = "
                                               ":DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = "
                                               ":SERIE AND SEQ = :SEQ AND ITEM = :ITEM"));
                VincularChaveTituloReceber(
                    v, {d.chave.documento, d.chave.cliente, d.chave.numero, d.chave.serie, d.chave.seq});
                v.setInt(QStringLiteral("ITEM"), d.item);
                v.open();
                // The amount recorded is what the receipt line really holds, not what the file
                // said was paid.
                d.valorBaixado = v.isEmpty() ? 0.0 : os::roundMoney(v.field(0).asDouble());
                // Written in the same transaction as the settlement, so a settled title always has
                // its row. Splitting the two would let a stopped run settle a title that the next
                // run no longer knows about.
                gravarLinhaRetorno(tr, r.retorno, d, agora);
                aoPassoRetorno("titulo", d.linha);
                tr.commit();
                // Logged only after the commit, so that a settlement that fell through leaves no
                // log.
                GravarLogsReceber(feito);
                ++r.baixados;
                r.totalBaixado = os::roundMoney(r.totalBaixado + d.valorBaixado);
                r.detalhes.append(d);
                continue;
            } catch (const ErroReceber& e) {
                // A business refusal or a record in use stops only this title; its message becomes
                // the reason stored in the row.
                recusa = e.mensagem();
            } catch (const ErroRegistroEmUso& e) {
                recusa = e.mensagem();
            } catch (const db::Error& e) {
                // Another station wrote this detail's row first.
                if (!e.isUniqueViolation())
                    throw;
                // Leaves without committing, so this station's settlement is dropped and the
                // other's stands.
                continue;
            }
        }
        d.resultado = ResultadoDetalheRetorno::Recusado;
        d.motivo = recusa;
        gravarLinhaSozinhaRetorno(banco, r.retorno, d, agora);
        ++r.recusados;
        r.detalhes.append(d);
    }

    // The fees of the listed rows no "TR" title holds yet, under a lock on
    // the file's row so two stations never book them twice.
    db::Transaction tr(banco, ParametrosTransacaoTela());
    repeticao::repetirNaTransacao(tr, QStringLiteral("TARIFA_RETORNO_BOLETO"),
                                  QStringLiteral("Retorno %1").arg(r.retorno), [&] {
        // Cleared on each pass, because the block may run more than once and a failed pass must
        // not leave its figures in the result.
        r.tarifas = 0;
        r.tarifaNumero = 0;
        db::Query trava(tr, QStringLiteral("UPDATE RETORNO_BOLETO SET STATUS = STATUS WHERE EMPRESA = :EMPRESA AND "
                                           "NUMERO = :NUMERO"));
        trava.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        trava.setInt(QStringLiteral("NUMERO"), r.retorno);
        trava.execute();
        // Summed only once the lock is held; read earlier, the sum could still include fees that
        // another station is about to book.
        db::Query s(tr, QStringLiteral("SELECT COALESCE(SUM(VALOR_DESPESA_BOLETO), 0) FROM IT_RETORNO_BOLETO WHERE "
                                       "EMPRESA = :EMPRESA AND RETORNO = :RETORNO AND ") +
                            TarifaPendenteRetorno);
        s.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        s.setInt(QStringLiteral("RETORNO"), r.retorno);
        s.open();
        const double tarifas = os::roundMoney(s.field(0).asDouble());
        const bool grava = ParsisEmpresaAtual().texto(parsis::Coluna::GRAVA_DESPESA_BOLETO) == QLatin1String("2");
        // Fees of 1.50, 1.50 and 2.00 make one title of 5.00. A later run over the same rows sums
        // 0 and writes no second title. Under another setting the rows simply stay pending.
        if (grava && tarifas > 0) {
            r.tarifaNumero = GravarTarifasRetorno(tr, imp.contas.contas, tarifas, imp.contas.contaBaixa, agora);
            r.tarifas = tarifas;
            const DespesaContaRetorno despesa = LerDespesaContaRetorno(tr, imp.contas.contas);
            // Must use the same condition as the sum, so that the rows marked are exactly those
            // the title pays for. The number set here is what takes them out of the pending fees.
            db::Query m(tr, QStringLiteral("UPDATE IT_RETORNO_BOLETO SET TARIFA_NUMERO = :TR WHERE EMPRESA = :EMPRESA "
                                           "AND RETORNO = :RETORNO AND ") +
                                TarifaPendenteRetorno);
            m.setInt(QStringLiteral("TR"), r.tarifaNumero);
            m.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            m.setInt(QStringLiteral("RETORNO"), r.retorno);
            m.execute();
            // Points the file's row to its fee title. Should a later run book further fees, this
            // key moves to the newest title while each line keeps the number of its own.
            db::Query h(tr, QStringLiteral("UPDATE RETORNO_BOLETO SET TARIFA_DOCUMENTO = 'TR', TARIFA_FORNECEDOR = "
                                           ":FORNECEDOR, TARIFA_NUMERO = :TR, TARIFA_SERIE = '1', TARIFA_SEQ = 1 WHERE "
                                           "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            h.setInt(QStringLiteral("FORNECEDOR"), despesa.fornecedor);
            h.setInt(QStringLiteral("TR"), r.tarifaNumero);
            h.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            h.setInt(QStringLiteral("NUMERO"), r.retorno);
            h.execute();
        }
        // Totals are summed again from the rows, not taken from r, so they cover earlier runs too.
        // With 100.00 settled before and 50.00 now, TOTAL_BAIXADO becomes 150.00 while
        // r.totalBaixado says 50.00. Only fees tied to a title enter TOTAL_TARIFAS.
        db::Query t(tr, QStringLiteral("UPDATE RETORNO_BOLETO SET STATUS = 'Baixado', TOTAL_BAIXADO = (SELECT "
                                       "COALESCE(SUM(I.VALOR_BAIXADO), 0) FROM IT_RETORNO_BOLETO I WHERE I.EMPRESA = "
                                       ":EMPRESA AND I.RETORNO = :NUMERO AND I.RESULTADO = 'Baixado'), TOTAL_TARIFAS = "
                                       "(SELECT COALESCE(SUM(I.VALOR_DESPESA_BOLETO), 0) FROM IT_RETORNO_BOLETO I WHERE "
                                       "I.EMPRESA = :EMPRESA AND I.RETORNO = :NUMERO AND I.TARIFA_NUMERO IS NOT NULL) "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        t.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        t.setInt(QStringLiteral("NUMERO"), r.retorno);
        t.execute();
    });
    aoPassoRetorno("tarifa", 0);
    // Commits the fee title, the marked lines and the totals together, and only then releases the
    // file's row to other stations.
    tr.commit();
    return r;
}
