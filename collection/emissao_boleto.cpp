/*
 * Issues the boletos of one document's open titles, from choosing the account to preview, printing
 * or mailing. EmitirBoletosDocumento picks the account and the protest, then EmitirBoletos reads
 * the titles again and takes them one by one. Each title's number is committed under a lock before
 * its boleto is produced; status and protest follow in a second transaction, when the number or
 * account is new and the title still holds what numbering left. The document is taken from the
 * globals TipoDocumento, SerieDocumento and NumeroDocumento, which must be set beforehand.
 */
#include "collection/emissao_boleto.h"
#include "services/repeticao.h"
#include "services/numeracao.h"

#include "collection/recusas_boleto.h"
#include "collection_engine/boleto/vqBoleto5.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "frames/protocolo_pesquisa.h"
#include "services/email.h"
#include "services/inicializacao.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"
#include "platform/os/text_file_codec.h"
#include "treasury/estorno_pagamento_receber.h"

#include <QMap>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// The document's titles whose instruction issues boletos, not an entry or
// cash instalment, with the balance condition `saldo`.
QString SqlTitulosBoleto(const QString& colunas, const QString& juncoes, const char* saldo, const QString& ordem = {})
{
    // `juncoes` must be empty or end in a space, because WHERE follows it directly. The arg call
    // belongs to the last literal alone, so a percent sign in the columns or joins is left as it
    // is. COALESCE keeps titles whose ENTRADA or AVISTA is null; a bare comparison with null would
    // drop them.
    return QStringLiteral("SELECT ") + colunas +
           QStringLiteral(" FROM RECEBER R JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = R.EMPRESA AND IC.CADASTRO = "
                          "R.INSTRUCAO_COBRANCA ") +
           juncoes +
           QStringLiteral("WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.SERIE = :SERIE AND R.NUMERO = "
                          ":NUMERO AND R.SALDO %1 AND IC.GERA_BOLETO_BANCARIO = '2' AND COALESCE(R.ENTRADA, '') <> "
                          "'2' AND COALESCE(R.AVISTA, '') <> '2'")
               .arg(QLatin1String(saldo)) +
           ordem;
}

// Binds the four parameters that SqlTitulosBoleto leaves in its text, so both must change
// together.
void AbrirTitulosBoleto(db::Query& q, int empresa, const QString& documento, int serie, int numero)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("DOCUMENTO"), documento);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
}

} // namespace

// The order matters to the callers: the first title decides the account and the protest of the
// run. The left joins keep a title whose customer or internal control is missing, and NUMERO_NOTA
// is looked up for 'CI' documents only.
QList<TituloBoletoDocumento> TitulosBoletoDocumento(db::Transaction& tr, int empresa, const QString& documento,
                                                    int serie, int numero)
{
    db::Query q(tr, SqlTitulosBoleto(
                        QStringLiteral("R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.EMISSAO, R.VENCIMENTO, "
                                       "R.VALOR, R.BOLETO_CONTA, R.BOLETO_NUMERO, R.BOLETO_LOTE, R.PROTESTAR, CL.NOME, CL.EMAIL, "
                                       "CL.EMAIL_DEPTO_FINANCEIRO, CL.CNPJ_CPF, CL.ENDERECO, CL.NUMERO_ENDERECO, "
                                       "CL.COMPLEMENTO, CL.BAIRRO, CL.CEP, CL.CIDADE, CL.ESTADO, CI.NUMERO_NOTA"),
                        QStringLiteral("LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE "
                                       "LEFT JOIN CONTROLE_INTERNO CI ON CI.EMPRESA = R.EMPRESA AND CI.NUMERO = "
                                       "R.NUMERO AND R.DOCUMENTO = 'CI' "),
                        "> 0", QStringLiteral(" ORDER BY R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ")));
    AbrirTitulosBoleto(q, empresa, documento, serie, numero);
    QList<TituloBoletoDocumento> titulos;
    for (; !q.eof(); q.next()) {
        TituloBoletoDocumento t = TituloBoletoDoRegistro(q);
        // The select list has no EMPRESA column, so the company is filled in here.
        t.empresa = empresa;
        titulos << t;
    }
    return titulos;
}

bool TitulosBoletoPagosDocumento(db::Transaction& tr, int empresa, const QString& documento, int serie, int numero)
{
    db::Query q(tr, SqlTitulosBoleto(QStringLiteral("COUNT(*)"), QString(), "<= 0"));
    AbrirTitulosBoleto(q, empresa, documento, serie, numero);
    // COUNT(*) gives one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    return q.field(0).asInt() > 0;
}

QVariantMap ContaBoleto(db::Transaction& tr, int empresa, int conta)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), conta);
    q.open();
    // Stays empty when the account does not exist, which EmitirBoletos takes as no account given.
    // Otherwise it holds the whole row under the column names, ready for code that looks columns
    // up by name.
    QVariantMap r;
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i)
            r.insert(q.field(i).name(), q.field(i).value());
    return r;
}

namespace {

// The account of the run: the first title's, else the company's only one.
int contaEmissaoBoleto(db::Transaction& tr, const QList<TituloBoletoDocumento>& titulos)
{
    // The list must not be empty. Only its first title is looked at, even when later ones carry
    // other accounts.
    if (titulos.first().boletoConta >= 1)
        return titulos.first().boletoConta;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM CONTA WHERE EMPRESA = :EMPRESA "
                                   "AND GERA_BOLETO_BANCARIO = '2' ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    if (q.isEmpty())
        return 0;
    const int conta = q.field(0).asInt();
    // A second row means there is a choice nobody made: accounts 2 and 5 both issuing boletos give
    // 0, while 2 alone gives 2.
    q.next();
    return q.eof() ? conta : 0;
}

// Whether two account records stand for one bank account (one sequence of
// boleto numbers between them).
bool mesmaContaBancaria(db::Transaction& tr, int empresa, int a, int b)
{
    if (a == b)
        return true;
    // IS NOT DISTINCT FROM counts two nulls as equal; with a plain equals sign, accounts that have
    // no check digit would not match each other. ProximoNumeroBoletoContas compares the same four
    // columns, and the two must agree, or a title could keep a number from a sequence its account
    // does not share.
    db::Query q(tr, QStringLiteral(
                        "SELECT 1 FROM CONTA A JOIN CONTA B ON B.EMPRESA = A.EMPRESA AND B.CADASTRO = :B "
                        "AND A.CODIGO_AGENCIA_BOLETO IS NOT DISTINCT FROM B.CODIGO_AGENCIA_BOLETO "
                        "AND A.DIGITO_AGENCIA_BOLETO IS NOT DISTINCT FROM B.DIGITO_AGENCIA_BOLETO "
                        "AND A.NUMERO_CONTA_BOLETO IS NOT DISTINCT FROM B.NUMERO_CONTA_BOLETO "
                        "AND A.DIGITO_CONTA_BOLETO IS NOT DISTINCT FROM B.DIGITO_CONTA_BOLETO "
                        "WHERE A.EMPRESA = :EMPRESA AND A.CADASTRO = :A"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("A"), a);
    q.setInt(QStringLiteral("B"), b);
    q.open();
    return !q.isEmpty();
}

// A title whose boleto went out in a remittance batch of a bank account
// other than the run's.
bool enviadoOutroBanco(const TituloBoletoDocumento& titulo, int conta)
{
    // The database is asked only when a batch took the title under another account record. A title
    // in batch 12 of account 3, issued now at account 5, counts as sent elsewhere unless 3 and 5
    // are one bank account.
    if (titulo.boletoLote <= 0 || titulo.boletoConta < 1 || titulo.boletoConta == conta)
        return false;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    const bool mesma = mesmaContaBancaria(tr, EmpresaAtual, titulo.boletoConta, conta);
    tr.commit();
    return !mesma;
}

// What the run found and left on a title, locked when it was numbered.
struct BoletoNumerado {
    qint64 numero = 0;      // the nosso número its boleto carries
    qint64 numeroAntes = 0; // stored when it was locked
    // Zero stands for null or negative, as in numeroAntes. EmitirBoletos compares both with the
    // number and account it issued to see whether the title still has to be updated.
    int contaAntes = 0;
    int contaGravada = 0;   // BOLETO_CONTA once numbered
    // The batch seen under the lock; gravarBoletoTitulo updates the title only while it is
    // unchanged.
    int lote = 0;
    // When true, numero is still 0 and no boleto may be made from this record.
    bool emitidoPorOutro = false;
};

// The title's nosso número for this run's account, stored before the boleto
// leaves the station: the number it holds when it is of this bank account,
// else a new one of the account's sequence. The title is locked and read
// again first: a boleto another station issued for it since the list was
// read, at another bank account or sent meanwhile in a batch, is that
// station's, and the title is not issued again; a number of this bank
// account another station gave it meanwhile is the one used.
BoletoNumerado numeroBoletoTitulo(const TituloBoletoDocumento& lido, int conta)
{
    const ChaveTituloReceber chave{lido.documento, lido.cliente, lido.numero, lido.serie, lido.seq};
    const QString registro = QStringLiteral("Título %1 %2-%3").arg(lido.documento).arg(lido.numero).arg(lido.seq);
    BoletoNumerado r;
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    repeticao::repetirComCommit(tr, registro, [&] {
        // The block may run again after a failed attempt, so whatever that attempt left is cleared
        // first.
        r = {};
        auto q = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT BOLETO_NUMERO, BOLETO_CONTA, BOLETO_LOTE FROM RECEBER WHERE EMPRESA = :EMPRESA "
                           "AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                           "SERIE = :SERIE AND SEQ = :SEQ"),
            [&](db::Query& p) { VincularChaveTituloReceber(p, chave); }, registro);
        // The title was deleted, or its key changed, since the list was read. Raising here keeps a
        // number from being drawn for a title that cannot hold it.
        if (q->isEmpty())
            throw ErroRegistroEmUso(registro);
        // Null and negative values become 0, so a single test, at least 1, tells whether the title
        // has a number.
        r.numeroAntes = q->field(0).isNull() ? 0 : std::max<qint64>(q->field(0).asInt64(), 0);
        r.contaAntes = q->field(1).isNull() ? 0 : std::max(q->field(1).asInt(), 0);
        r.lote = q->field(2).isNull() ? 0 : q->field(2).asInt();
        // A number with no account (kept from the earlier system) is the title's own.
        const bool desta = r.numeroAntes >= 1
                           && (r.contaAntes < 1 || mesmaContaBancaria(tr, EmpresaAtual, r.contaAntes, conta));
        // The values read earlier are brought to the same zero as the locked ones, otherwise a
        // negative number in the list would pass for a change made by another station.
        const bool mudou = r.numeroAntes != std::max<qint64>(lido.boletoNumero, 0)
                           || r.contaAntes != std::max(lido.boletoConta, 0) || r.lote != lido.boletoLote;
        // Say the list showed no number and the locked row now has 77. With the batch unchanged
        // and 77 from this bank account, 77 is used below; from another bank account, or with a
        // new batch, the title is left to the station that issued it. A changed title that has no
        // number simply goes on to get one.
        if (mudou && r.numeroAntes >= 1 && (!desta || r.lote != lido.boletoLote)) {
            r.emitidoPorOutro = true;
            return;
        }
        // Kept as it was found, 0 included, because gravarBoletoTitulo later compares it with the
        // stored account.
        r.contaGravada = r.contaAntes;
        if (desta) {
            r.numero = r.numeroAntes;
            return;
        }
        // The draw is made on the database, outside this transaction, so undoing the update does
        // not give the number back. A failure after it leaves a gap in the sequence, not a number
        // used twice.
        r.numero = ProximoNumeroBoletoContas(dm->Interbase, EmpresaAtual, conta);
        // Only number and account are stored at this point; status and protest wait until the
        // boleto has been produced.
        db::Query w(tr, QStringLiteral("UPDATE RECEBER SET BOLETO_NUMERO = :NOVO, BOLETO_CONTA = :CONTA WHERE "
                                       "EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND "
                                       "NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ"));
        w.setInt64(QStringLiteral("NOVO"), r.numero);
        w.setInt(QStringLiteral("CONTA"), conta);
        VincularChaveTituloReceber(w, chave);
        w.execute();
        r.contaGravada = conta;
    });
    return r;
}

// The boleto issued: its number and account, "Pendente" and the protest, on
// the title as numbering left it. False when another station changed the
// title's boleto since (renumbered it, or sent it in a batch): what it stored stays.
bool gravarBoletoTitulo(const TituloBoletoDocumento& titulo, const BoletoNumerado& n, int conta, bool protesto)
{
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    tr.start();
    // The WHERE clause carries the state numbering left: number, account and batch. If the row was
    // numbered with 77 in batch 0 and another station has since put it in batch 12, no row matches
    // and nothing is overwritten. COALESCE lets null columns match the 0 kept in the record.
    db::Query q(tr, QStringLiteral("UPDATE RECEBER SET BOLETO_NUMERO = :BOLETO_NUMERO, BOLETO_CONTA = :BOLETO_CONTA, "
                                   "BOLETO_STATUS = 'Pendente', PROTESTAR = :PROTESTAR WHERE EMPRESA = :EMPRESA "
                                   "AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO "
                                   "AND SERIE = :SERIE AND SEQ = :SEQ AND BOLETO_NUMERO = :BOLETO_NUMERO "
                                   "AND COALESCE(BOLETO_CONTA, 0) = :CONTA_GRAVADA AND COALESCE(BOLETO_LOTE, 0) = :LOTE"));
    q.setInt64(QStringLiteral("BOLETO_NUMERO"), n.numero);
    q.setInt(QStringLiteral("BOLETO_CONTA"), conta);
    // '2' means yes. EmitirBoletosDocumento reads it back from the first title to choose the
    // protest when the document is issued again.
    q.setString(QStringLiteral("PROTESTAR"), protesto ? QStringLiteral("2") : QStringLiteral("1"));
    q.setInt(QStringLiteral("CONTA_GRAVADA"), n.contaGravada);
    q.setInt(QStringLiteral("LOTE"), n.lote);
    VincularChaveTituloReceber(q, {titulo.documento, titulo.cliente, titulo.numero, titulo.serie, titulo.seq});
    // The key names a single title, so the count is 1 when it was updated and 0 when its state had
    // moved on.
    const bool gravou = q.execute() == 1;
    tr.commit();
    return gravou;
}

QString pastaBoletos()
{
    return QDir(PastaServidor).filePath(QStringLiteral("Boleto"));
}

// The customer's e-mail of the last title, or one typed when it has none;
// empty when the user gives none.
QString emailCliente(const TituloBoletoDocumento& titulo)
{
    // The finance department's address comes before the general one, and the user is asked only
    // when both are blank.
    QString endereco = titulo.emailFinanceiro.trimmed();
    if (endereco.isEmpty())
        endereco = titulo.email.trimmed();
    if (!endereco.isEmpty())
        return endereco;
    if (!Confirmar(QStringLiteral("O Cliente ") + titulo.nome + QStringLiteral(" não possui um E-mail Cadastrado.\n") +
                   QStringLiteral("Deseja informar um E-Mail?")))
        return {};
    // MostrarConsulta takes its mode, label and text from these globals and hands the typed text
    // back in TextoPesquisa, so they must be set before the call.
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    RotuloPesquisa = QStringLiteral("E-Mail do Cliente.");
    const bool ok = MostrarConsulta();
    // Copied before the global is cleared, so that the address does not linger as the text of the
    // next search. A cancelled dialog gives an empty address, and then no mail is sent.
    const QString digitado = ok ? TextoPesquisa.trimmed() : QString();
    TextoPesquisa.clear();
    return digitado;
}

// False when nothing reached the mail program.
bool enviarBoletosEmail(const TituloBoletoDocumento& titulo, const QVariantMap& conta, const QStringList& arquivos)
{
    const QString endereco = emailCliente(titulo);
    if (endereco.isEmpty())
        return false;
    const QString instituicao = ParsisEmpresaAtual().valor(QStringLiteral("INSTITUICAO")).toString();
    QString corpo = QStringLiteral("Prezado Cliente.......: ") + titulo.nome + QStringLiteral("\r\n\n");
    // Invoices and internal controls are named by number, invoices by series as well; any other
    // document type gets the general sentence.
    if (titulo.documento == QLatin1String("NF"))
        corpo += QStringLiteral("          Você está Recebendo o Boleto Bancário referente a Nota Fiscal Nº ") +
                 CompletarZerosEsquerda(QString::number(titulo.numero), 6) + QStringLiteral(" Série ") +
                 QString::number(titulo.serie) + QStringLiteral(" da ") + instituicao;
    else if (titulo.documento == QLatin1String("CI"))
        corpo += QStringLiteral("          Você está Recebendo o Boleto Bancário referente ao Controle Interno Nº ") +
                 CompletarZerosEsquerda(QString::number(titulo.numero), 6) + QStringLiteral(" da ") + instituicao;
    else
        corpo += QStringLiteral("          Você está Recebendo o Boleto Bancário da ") + instituicao;
    corpo += QStringLiteral("\r\n\n\n\n");
    const QString assunto = AssuntoEmailBoleto(titulo.documento, titulo.numero);
    try {
        // The bank's address from the account record is added to the customer's; it is an empty
        // string when the column has no value.
        EnviarEmailOutlook(assunto, corpo, {endereco, conta.value(QStringLiteral("EMAIL_BANCO_BOLETO")).toString()},
                           arquivos);
        return true;
    } catch (const std::exception& e) {
        // The failure is shown and returned as false instead of raised, so the mails of the
        // remaining customers are still tried.
        MensagemAtencao(QString::fromUtf8(e.what()));
        return false;
    }
}

// Used both to create the run folders and to find old ones to delete. Nothing that must last may
// be kept in a folder whose name starts with it.
const QString PrefixoPastaEmissao = QStringLiteral("Emissao_");

} // namespace

qint64 ProximoNumeroBoletoContas(const db::Database& banco, int empresa, int conta)
{
    QList<int> irmas;
    db::Transaction tr(banco, db::readCommittedNoWait());
    {
        // The account itself is among the rows, so the list is empty only when the account does
        // not exist, and the result is then 0.
        db::Query q(tr, QStringLiteral(
                            "SELECT S.CADASTRO FROM CONTA S JOIN CONTA C ON C.EMPRESA = S.EMPRESA "
                            "AND C.CADASTRO = :CONTA "
                            "AND S.CODIGO_AGENCIA_BOLETO IS NOT DISTINCT FROM C.CODIGO_AGENCIA_BOLETO "
                            "AND S.DIGITO_AGENCIA_BOLETO IS NOT DISTINCT FROM C.DIGITO_AGENCIA_BOLETO "
                            "AND S.NUMERO_CONTA_BOLETO IS NOT DISTINCT FROM C.NUMERO_CONTA_BOLETO "
                            "AND S.DIGITO_CONTA_BOLETO IS NOT DISTINCT FROM C.DIGITO_CONTA_BOLETO "
                            "WHERE S.EMPRESA = :EMPRESA ORDER BY S.CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("CONTA"), conta);
        q.open();
        for (; !q.eof(); q.next())
            irmas << q.field(0).asInt();
    }
    qint64 maior = 0;
    // The rows come in code order, so every record of the bank account takes the same lock:
    // accounts 3 and 7 of company 1 both lock BOLETO_1_3.
    if (!irmas.isEmpty()) {
        // The records of one bank account draw one after the other: the
        // largest of their sequences is this boleto's alone.
        TravarNumeracao(tr, QStringLiteral("BOLETO_%1_%2").arg(empresa).arg(irmas.first()), QStringLiteral("Boleto"));
        for (const int c : irmas) {
            // All the sequences are drawn, not just the requested account's. If 3 gives 121 and 7
            // gives 96, the number is 121; 96 alone might already be on a boleto issued through
            // account 3.
            maior = std::max(maior, ProximoNumeroBoleto(banco, empresa, c));
            if (AposSortearIrmaBoleto)
                AposSortearIrmaBoleto(c);
        }
    }
    // Ends the transaction that holds the numbering lock, so it has to come after the last draw.
    tr.commit();
    return maior;
}

ConfiguracaoBoleto ConfiguracaoBoletoEmpresa(const QString& pastaServidor)
{
    ConfiguracaoBoleto c;
    const QDir pasta(QDir(QDir(pastaServidor).filePath(QStringLiteral("Boleto"))).filePath(QStringLiteral("Logos")));
    // Without the folder the defaults are returned. A sites file that is missing, unreadable or
    // over 64 KB costs only the sites, as the logo folder is already set.
    if (!pasta.exists())
        return c;
    c.PastaLogos = pasta.path();
    QFile sites(pasta.filePath(QStringLiteral("sites.txt")));
    if (sites.size() > 64 * 1024 || !sites.open(QIODevice::ReadOnly | QIODevice::Text))
        return c;
    for (const QString& linha : os::fromCp1252OrUtf8(sites.readAll()).split(QLatin1Char('\n'))) {
        // Only the first equals sign splits the line, so the value may contain others: "abc = x=1"
        // gives the key ABC and the value "x=1". A line with no sign, or starting with one, is
        // passed over.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0)
            c.SitesCooperativas.insert(linha.left(igual).trimmed().toUpper(), linha.mid(igual + 1).trimmed());
    }
    return c;
}

void RemoverPastasEmissaoAntigas(const QString& pastaBoleto, const QDateTime& agora)
{
    const QDir pasta(pastaBoleto);
    // Links are left alone, so the deletion stays within real run folders. The limit is 86400
    // seconds and a folder exactly that old still stays. The result is not checked: a folder that
    // could not be removed is tried again by the next run.
    for (const QFileInfo& f : pasta.entryInfoList({PrefixoPastaEmissao + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (!f.isSymLink() && f.lastModified().secsTo(agora) > 24 * 3600)
            QDir(f.absoluteFilePath()).removeRecursively();
}

// Only 'CI' is spelled out; invoice 123 gives "Comunicado da Emissão do Boleto Bancário (NF Nº
// 123)".
QString AssuntoEmailBoleto(const QString& documento, int numero)
{
    const QString tipo = documento == QLatin1String("CI") ? QStringLiteral("Controle Interno") : documento.trimmed();
    return QStringLiteral("Comunicado da Emissão do Boleto Bancário (%1 Nº %2)").arg(tipo).arg(numero);
}

QString CriarPastaEmissaoBoleto(const QString& pastaBoleto)
{
    const QString base = PrefixoPastaEmissao + AgoraEstacao().toString(QStringLiteral("yyyyMMdd_HHmmss_"));
    for (int i = 0;; ++i) {
        const QString nome = base + QString::number(QRandomGenerator::global()->bounded(1000000)) +
                             QLatin1Char('_') + QString::number(i);
        // mkdir fails on a name that exists: two runs never share a folder.
        if (QDir(pastaBoleto).mkdir(nome))
            return QDir(pastaBoleto).filePath(nome);
        // Ends the loop when the parent folder is missing or cannot be written to, where no name
        // would ever work. It gives up after 22 attempts, 0 to 21, and the empty result tells
        // EmitirBoletos that there is no folder.
        if (i > 20)
            return {};
    }
}

ResultadoEmissaoBoleto EmitirBoletos(QWidget* pai, int codigoConta, bool gerarProtesto)
{
    ResultadoEmissaoBoleto r;
    const QString pasta = pastaBoletos();
    if (!QDir(pasta).exists())
        QDir(PastaServidor).mkdir(QStringLiteral("Boleto"));
    // Tested again instead of trusting mkdir, which also fails when another station has just
    // created the folder.
    if (!QDir(pasta).exists()) {
        MensagemAtencao(QStringLiteral("O Sistema não Conseguiu Criar a Pasta \" %1 \"\n\nEntre em Contato com o "
                                       "Suporte da %2. Fone: %3.")
                            .arg(QDir::toNativeSeparators(pasta), SuporteTecnicoNome, SuporteTecnicoFone));
        r.semPasta = true;
        return r;
    }
    // 0 is cancel, 1 preview, 2 and 3 print, and 4 saves PDF files and mails them.
    const int destino = PerguntarDestinoRelatorio(false, true, pai);
    // Cancelled: nothing is numbered nor written.
    if (destino == 0)
        return r;
    QList<TituloBoletoDocumento> titulos;
    QVariantMap conta;
    {
        // Closed before the first boleto, so no transaction stays open while the user looks at a
        // preview. The titles may change meanwhile, which is why numeroBoletoTitulo reads each one
        // again under a lock.
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        titulos = TitulosBoletoDocumento(tr, EmpresaAtual, TipoDocumento, SerieDocumento.toInt(), NumeroDocumento);
        conta = ContaBoleto(tr, EmpresaAtual, codigoConta);
        tr.commit();
    }
    if (titulos.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidos. Verifique a sua seleção..."));
        return r;
    }
    if (conta.isEmpty()) {
        MensagemAtencao(QStringLiteral("Conta não informada. Verifique a sua seleção..."));
        return r;
    }
    const int banco = conta.value(QStringLiteral("BANCO_BOLETO")).toInt();
    // Refused before the loop, so no number is spent on a bank whose boletos cannot be made.
    if (!BancoBoletoAtendido(banco)) {
        MensagemAtencao(RecusaBancoBoleto(banco));
        return r;
    }
    QString pastaRun;
    // The files of each customer, mailed to him alone under his own name.
    QMap<int, QStringList> arquivosCliente;
    // The last title saved for each customer; it gives the mail its name, addresses and document
    // number.
    QMap<int, TituloBoletoDocumento> tituloCliente;
    if (destino == 4) {
        RemoverPastasEmissaoAntigas(pasta, QDateTime::currentDateTime());
        pastaRun = CriarPastaEmissaoBoleto(pasta);
        if (pastaRun.isEmpty()) {
            MensagemAtencao(QStringLiteral("O Sistema não Conseguiu Criar a Pasta \" %1 \"\n\nEntre em Contato com o "
                                           "Suporte da %2. Fone: %3.")
                                .arg(QDir::toNativeSeparators(pasta), SuporteTecnicoNome, SuporteTecnicoFone));
            r.semPasta = true;
            return r;
        }
    }
    // From here on the run counts as carried out, even if every title is then passed over;
    // emitidos tells how many came out.
    r.executou = true;
    const QString emailEmpresa = ParsisEmpresaAtual().valor(QStringLiteral("EMAIL")).toString();
    const ConfiguracaoBoleto configuracao = ConfiguracaoBoletoEmpresa(PastaServidor);
    bool protestoRun = false;
    for (const TituloBoletoDocumento& titulo : titulos) {
        // A boleto a remittance batch took to another bank stays with that
        // bank: issued here it would go out in this account's batch too.
        if (enviadoOutroBanco(titulo, codigoConta)) {
            MensagemAtencao(QStringLiteral("O Boleto da Parcela %1 do Cliente %2 já foi enviado ao banco no Lote %3 da "
                                           "Conta %4 e não foi emitido na Conta %5.")
                                .arg(titulo.seq)
                                .arg(titulo.nome)
                                .arg(titulo.boletoLote)
                                .arg(titulo.boletoConta)
                                .arg(codigoConta));
            continue;
        }
        // The number is already committed when the engine gets the boleto. If the engine refuses
        // it, the title keeps the number, and a later run at the same bank account uses it again
        // instead of drawing another.
        const BoletoNumerado numerado = numeroBoletoTitulo(titulo, codigoConta);
        if (numerado.emitidoPorOutro) {
            MensagemAtencao(QStringLiteral("O Boleto da Parcela %1 do Cliente %2 foi emitido por outro usuário enquanto "
                                           "esta emissão era feita e não foi emitido de novo na Conta %3.")
                                .arg(titulo.seq)
                                .arg(titulo.nome)
                                .arg(codigoConta));
            continue;
        }
        const qint64 numero = numerado.numero;
        bool protesto = false;
        TvqTitulo vqTitulo =
            TituloBoleto(UsoBoleto::Impressao, titulo, conta, emailEmpresa, numero, gerarProtesto, &protesto);
        protestoRun = protestoRun || protesto;
        vqTitulo.DataProcessamento = HojeEstacao();
        // A boleto the engine refuses is told with where its data are set;
        // its title stays as it was and the others go on.
        try {
            switch (destino) {
            case 1:
                VisualizarBoleto(vqTitulo, configuracao, HojeEstacao(), pai);
                ++r.emitidos;
                break;
            case 2:
            case 3:
                // Counted only when ImprimirBoleto returns true; a preview or a saved file counts
                // as soon as its call returns without raising.
                if (ImprimirBoleto(vqTitulo, configuracao, HojeEstacao(), true, pai))
                    ++r.emitidos;
                break;
            case 4: {
                // Instalment 3 gives Boleto_03.pdf, and a second title with the same instalment
                // gives Boleto_03_2.pdf.
                QString nome = QStringLiteral("Boleto_%1.pdf").arg(titulo.seq, 2, 10, QLatin1Char('0'));
                // Two titles of one instalment number (two customers) keep both files.
                for (int n = 2; QFile::exists(QDir(pastaRun).filePath(nome)); ++n)
                    nome = QStringLiteral("Boleto_%1_%2.pdf").arg(titulo.seq, 2, 10, QLatin1Char('0')).arg(n);
                SalvarBoleto(vqTitulo, configuracao, HojeEstacao(), pastaRun, nome);
                // Listed only after SalvarBoleto has returned, so a refused boleto leaves no
                // missing file among the attachments.
                r.arquivos << QDir(pastaRun).filePath(nome);
                arquivosCliente[titulo.cliente] << QDir(pastaRun).filePath(nome);
                tituloCliente[titulo.cliente] = titulo;
                ++r.emitidos;
                break;
            }
            default:
                break;
            }
        } catch (const EvqCobranca& e) {
            MensagemAtencao(QStringLiteral("O Boleto da Parcela %1 do Cliente %2 não foi gerado%3: %4")
                                .arg(titulo.seq)
                                .arg(titulo.nome, destino == 4 ? QStringLiteral(" e não será enviado") : QString(),
                                     RecusaCobranca(e, banco, UsoBoleto::Impressao)));
            // Also passes over the update below, so a refused boleto is not marked 'Pendente'.
            continue;
        }
        // Skipped when the title held this number and account when it was locked.
        if ((numero != numerado.numeroAntes || codigoConta != numerado.contaAntes)
            && !gravarBoletoTitulo(titulo, numerado, codigoConta, protestoRun))
            MensagemAtencao(QStringLiteral("O Boleto da Parcela %1 do Cliente %2 foi alterado por outro usuário "
                                           "durante esta emissão: o Boleto emitido agora não vale. Verifique...")
                                .arg(titulo.seq)
                                .arg(titulo.nome));
    }
    if (destino == 4) {
        // Not mailed: the files saved stay for the user to send by hand; the
        // sweep of folders older than a day takes them later.
        // One document may hold titles of two customers: each gets his own.
        bool enviados = !r.arquivos.isEmpty();
        // The mail call stands to the left of the && so that it runs for every customer; the other
        // way round, the first failure would stop the remaining mails.
        for (auto it = arquivosCliente.cbegin(); it != arquivosCliente.cend(); ++it)
            enviados = enviarBoletosEmail(tituloCliente.value(it.key()), conta, it.value()) && enviados;
        // Also true when no file was produced, since there was nothing to mail.
        r.semEmail = !enviados;
    }
    report::closeAllPreviews();
    return r;
}

int EmitirBoletosDocumento(QWidget* pai)
{
    AbrirParametrosEmpresa();
    QList<TituloBoletoDocumento> titulos;
    int codigoConta = 0;
    bool pagos = false;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        // This list only serves to choose the account and the protest, or to word the refusal;
        // EmitirBoletos reads its own.
        titulos = TitulosBoletoDocumento(tr, EmpresaAtual, TipoDocumento, SerieDocumento.toInt(), NumeroDocumento);
        if (!titulos.isEmpty())
            codigoConta = contaEmissaoBoleto(tr, titulos);
        else
            pagos = TitulosBoletoPagosDocumento(tr, EmpresaAtual, TipoDocumento, SerieDocumento.toInt(), NumeroDocumento);
        tr.commit();
    }
    if (titulos.isEmpty()) {
        MensagemAtencao(RecusaTitulosSemBoleto(pagos));
        return 0;
    }
    // A first title that already has an account keeps the protest choice stored with it; one
    // without an account starts with protest on.
    const bool gerarProtesto =
        titulos.first().boletoConta >= 1 ? titulos.first().protestar == QLatin1String("2") : true;
    return EmitirBoletos(pai, codigoConta, gerarProtesto).emitidos;
}
