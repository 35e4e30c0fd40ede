/*
 * Prints a stored sales invoice, bills it, records its goods-operation control and hands NF-e work
 * to the companion program. The status is the thread through it all: it is read with the header,
 * checked again after the user's answer and finally used as the condition of the billing update.
 * Billing and control run in the screen's transaction trnota and are committed together, while
 * fresh status reads go through trgeral. Prints take the document from shared variables, which
 * must hold this invoice's key before each one.
 */
#include "invoice/impressao_nota.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/regras_nota.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "printing/impressao_documentos.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/operacao_mercadoria.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"

#include <QHash>
#include <QThread>

namespace impressao_nota {

namespace {

const QString kTituloTelaNota = QStringLiteral("Emissão da Nota Fiscal...");

bool statusGeraNFe(const QString& status)
{
    return status == QLatin1String("Pendente") || status == QLatin1String("NFE Pendente") ||
           status == QLatin1String("NFE Gerada");
}

// Bills the invoice in the screen's transaction, with the goods-operation
// control when asked, as one commit; tells the user which of the two steps
// another station stopped.
void faturarComControle(NotaFiscalVenda& n, int numero, const QString& statusLido, bool faturar, bool controle)
{
    db::Transaction& tr = n.trnota;
    tr.ensureActive();
    // Remembers which step was running, because a lock conflict arrives as an exception that does
    // not say so, and the two steps have different messages.
    enum class Passo { Faturamento, Controle } passo = Passo::Faturamento;
    bool interrompida = false;
    QString recusa;
    try {
        if (faturar && !FaturarNota(tr, n.empresa(), n.serie(), numero, statusLido)) {
            interrompida = true;
        } else if (controle) {
            passo = Passo::Controle;
            // Printed without billing, the invoice may have been cancelled
            // meanwhile: its control goes only with a status that prints.
            if (!faturar)
                recusa = MensagemStatusImpressao(numero, n.statusTravado(numero).value_or(QString()),
                                                 n.CaminhoEletronico());
            if (recusa.isEmpty())
                RecriarControleOperacao(tr, n.empresa(), n.serie(), numero);
        }
    } catch (const db::Error& e) {
        // Another station holds the invoice or its control rows.
        if (!e.isLockConflict()) {
            tr.rollbackRetaining();
            throw;
        }
        interrompida = true;
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
    if (!recusa.isEmpty()) {
        tr.rollbackRetaining();
        MensagemAtencao(recusa);
    } else if (interrompida) {
        tr.rollbackRetaining();
        if (passo == Passo::Faturamento) {
            MensagemAtencao(QStringLiteral("A Nota Fiscal Nº %1 foi alterada por outro usuário e não foi faturada. "
                                           "Verifique...")
                                .arg(numero));
        } else {
            // The billing went back with the control: one commit holds both.
            const bool faturamentoDesfeito = faturar && statusLido != QLatin1String("Faturada");
            // The extra sentence is for a billing that was really undone. On a reprint statusLido
            // is already "Faturada", so the update merely rewrote the same value and the invoice
            // remains billed after the rollback.
            MensagemAtencao(QStringLiteral("O controle das operações das mercadorias da Nota Fiscal Nº %1 não foi "
                                           "gravado: seus registros estão em uso por outro usuário.%2 Verifique...")
                                .arg(numero)
                                .arg(faturamentoDesfeito ? QStringLiteral(" A Nota Fiscal não foi faturada.")
                                                         : QString()));
        }
    } else {
        tr.commitRetaining();
    }
    // The header is read again after success and failure alike, so the screen shows the status as
    // it now stands in the database.
    if (n.AbrirCabecalho(numero))
        n.ModoInclusao = modo_inclusao::Gravada;
}

// The invoice's status as stored now (the companion and other stations write
// it while the screen shows the one it read); `lido` when it is gone.
QString statusArmazenado(NotaFiscalVenda& n, int numero, const QString& lido)
{
    // This read uses trgeral, so the commit that ends it does not touch what is pending in the
    // screen's transaction.
    n.trgeral.ensureActive();
    db::Query q(n.trgeral, QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), n.empresa());
    q.setInt(QStringLiteral("S"), n.serie());
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    const QString gravado = q.isEmpty() ? lido : q.field(0).asString();
    n.trgeral.commitRetaining();
    return gravado;
}

} // namespace

bool FaturarNota(db::Transaction& tr, int empresa, int serie, int numero, const QString& statusLido)
{
    // The status in the WHERE clause guards against a change made since it was read: if "Pendente"
    // was read and another station has cancelled the invoice, no row matches, 0 rows are affected
    // and the result is false. Nothing is committed here; the caller ends the transaction.
    db::Query u(tr, QStringLiteral("UPDATE NOTA SET STATUS = 'Faturada' WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N AND STATUS = :STATUS"));
    u.setInt(QStringLiteral("E"), empresa);
    u.setInt(QStringLiteral("S"), serie);
    u.setInt(QStringLiteral("N"), numero);
    u.setString(QStringLiteral("STATUS"), statusLido);
    u.execute();
    return u.rowsAffected() > 0;
}

void RecriarControleOperacao(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query cab(tr, QStringLiteral("SELECT CLIENTE, NOTA_ENTRADA, NATUREZA_OPERACAO, CNPJ_CPF_CLIENTE FROM NOTA "
                                     "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    cab.setInt(QStringLiteral("E"), empresa);
    cab.setInt(QStringLiteral("S"), serie);
    cab.setInt(QStringLiteral("N"), numero);
    cab.open();
    if (cab.isEmpty())
        return;
    const NotaControleOperacao nota{empresa, operacao_mercadoria::TipoNotaVenda(cab.field(1).asString()), numero,
                                    QString::number(serie), cab.field(0).asInt()};
    // Header and items are read through the caller's transaction, so the control is built from the
    // same state that is committed with the billing. The list follows SEQ and is handed over even
    // when the invoice has no items.
    db::Query itens(tr, QStringLiteral("SELECT SEQ, PRODUTO, QUANTIDADE FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S "
                                       "AND NUMERO = :N ORDER BY SEQ"));
    itens.setInt(QStringLiteral("E"), empresa);
    itens.setInt(QStringLiteral("S"), serie);
    itens.setInt(QStringLiteral("N"), numero);
    itens.open();
    QVector<ItemControleOperacao> lista;
    for (; !itens.eof(); itens.next())
        lista.push_back({itens.field(0).asInt(), itens.field(1).asInt(), itens.field(2).asDouble()});
    RegistrarControleOperacao(tr, nota, cab.field(2).asString(), cab.field(3).asString(), lista);
}

void Imprimir(NotaFiscalVenda& n, ImpressaoDocumentos& impressao)
{
    const auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };
    const int numero = n.query1.isActive() ? f("NUMERO").asInt() : 0;
    const QString serie = QString::number(n.serie());
    SerieDocumento = serie;
    NumeroDocumento = numero;
    if (!n.AbrirCabecalho(numero)) {
        MensagemAtencao(QStringLiteral("Nota Fiscal não Informado ou Inexistente. Verifique..."));
        NumeroDocumento = 0;
        n.Limpar();
        return;
    }
    n.ModoInclusao = modo_inclusao::Gravada;
    // Taken after AbrirCabecalho has read the header again. The billing compares with this value
    // even if a newer one is read further down: when a paper invoice goes from "Pendente" to
    // another status that prints, it is still printed, but the billing is then refused.
    const QString status = f("STATUS").asString();
    const int cliente = f("CLIENTE").asInt();
    const bool eletronica = n.CaminhoEletronico();
    const QString recusa = MensagemStatusImpressao(numero, status, eletronica);
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        if (n.focar)
            n.focar(CampoNota::Numero);
        return;
    }
    // Screens and prints opened from here may leave another key in these variables, so it is set
    // again before each print that relies on it.
    const auto chaveDocumento = [&] {
        TipoDocumento = QStringLiteral("NF");
        ClienteAtual = cliente;
        NumeroDocumento = numero;
        SerieDocumento = serie;
    };
    chaveDocumento();
    if (Confirmar(QStringLiteral("Desejas Imprimir a Nota Fiscal ?"))) {
        // Another station may have cancelled it while the question was read.
        if (const QString r = MensagemStatusImpressao(numero, statusArmazenado(n, numero, status), eletronica);
            !r.isEmpty()) {
            MensagemAtencao(r);
            n.AbrirCabecalho(numero);
            return;
        }
        // Type "3" opens the goods screen before printing and stops everything when the customer
        // has no CNPJ/CPF. Type "2" writes the control after printing, and other values do
        // neither.
        db::Query& natureza = n.AbrirNaturezaOperacao(f("NATUREZA_OPERACAO").asString());
        const QString tipoOperacao =
            natureza.isEmpty() ? QString() : natureza.field(QStringLiteral("TIPO_OPERACAO_MERCADORIA")).asString();
        if (tipoOperacao == QLatin1String("3")) {
            const QString cnpjCpf = f("CNPJ_CPF_CLIENTE").asString();
            if (cnpjCpf.trimmed().isEmpty()) {
                MensagemAtencao(QStringLiteral("O Cliente ") + f("NOME_CLIENTE").asString() +
                                QStringLiteral(" não possuí C.N.P.J.\rPara Fazer a Baixa das Mercadorias é Necessário "
                                               "ter um C.N.P.J. Válido. Verifique..."));
                if (n.focar)
                    n.focar(CampoNota::Numero);
                return;
            }
            AbrirBaixaOperacaoMercadoria({QStringLiteral("Venda"), cnpjCpf, numero, serie});
            TituloTelaAtiva = kTituloTelaNota;
            chaveDocumento();
        }
        bool impresso = false;
        // The path taken here also decides the billing below: a paper invoice is billed once
        // printed, an electronic one is not. An electronic invoice of type "2" therefore gets its
        // control alone, and one of another type just has its header read again.
        if (eletronica) {
            impresso = ExecutarNFe(QStringLiteral("Imprimir_NFE"), serie, QString::number(numero), QStringLiteral("0"));
            if (impresso && PausaImpressaoNFe > 0)
                QThread::msleep(static_cast<unsigned long>(PausaImpressaoNFe));
        } else {
            impresso = impressao.Imprimir(QStringLiteral("Nota Fiscal"));
            chaveDocumento();
        }
        // Nothing printed, nothing billed nor put under control.
        if (impresso)
            faturarComControle(n, numero, status, !eletronica, tipoOperacao == QLatin1String("2"));
    } else if (status == QLatin1String("Pendente") && Confirmar(QStringLiteral("Desejas Faturar a Nota Fiscal ?"))) {
        faturarComControle(n, numero, status, true, false);
    }
    // Reached whether or not the invoice was printed or billed; only the early returns above skip
    // it. The parameter is tested first, so no question appears when it is off.
    if (ParametroAtivo(QStringLiteral("USA_DUPLICATA")) &&
        Confirmar(QStringLiteral("Desejas Imprimir as Duplicatas ? "))) {
        chaveDocumento();
        impressao.Imprimir(QStringLiteral("Duplicata"));
    }
    if (ParametroAtivo(QStringLiteral("USA_BOLETO")) && Confirmar(QStringLiteral("Desejas Imprimir os Boletos ? "))) {
        chaveDocumento();
        impressao.Imprimir(QStringLiteral("Boleto"));
    }
    TituloTelaAtiva = kTituloTelaNota;
}

QString MensagemNotaNaoEletronica(int numero, int serie, bool utilizaNfe, int serieNfe)
{
    const QString onde = QStringLiteral("na tela \"Configurações do Sistema...\" (menu Utilitários), aba Vendas, "
                                        "Nota Fiscal, NF-e 1.");
    const QString nota = QStringLiteral("A Nota Fiscal Nº %1 da Série %2 não é uma NF-e: não há arquivo XML a gerar.\r\r")
                             .arg(numero)
                             .arg(serie);
    // With NF-e switched off, the configured series has no bearing, so only the option is
    // explained. With it on, the series is the reason: invoice 120 of series 2, with NF-e on
    // series 1, gives "Somente as notas da Série 1 são NF-e".
    if (!utilizaNfe)
        return nota +
               QStringLiteral("Para emitir NF-e, marque \"01 - Utiliza Nota Fiscal Eletrônica ( NF-e )\" e informe a "
                              "\"Série\" da NF-e ") +
               onde;
    return nota + QStringLiteral("Somente as notas da Série %1 são NF-e, conforme a \"Série\" informada ").arg(serieNfe) +
           onde;
}

// A false result means the hand-over was refused or failed: wrong series, validation, save or the
// program itself. True also covers having nothing to do, such as no open invoice, a status that
// generates no XML or the user answering no, so it does not prove that a file was made.
bool GerarNFe(NotaFiscalVenda& n, bool peloBotao)
{
    if (!n.query1.isActive())
        return true;
    // The button stays enabled on every invoice so that it can say why an
    // invoice outside the NF-e series has nothing to hand over.
    if (!n.CaminhoEletronico()) {
        MensagemAtencao(MensagemNotaNaoEletronica(n.query1.field(QStringLiteral("NUMERO")).asInt(), n.serie(),
                                                  n.configuracao().utilizaNfe, n.configuracao().serieNota));
        return false;
    }
    // The status the invoice has in the database: the companion writes it
    // while the screen shows the invoice as it was read.
    QString status = n.query1.field(QStringLiteral("STATUS")).asString();
    // An invoice still being inserted has no stored row to compare with, so the status on screen
    // is used.
    if (n.query1.state() != db::DatasetState::Insert) {
        const QString gravado = statusArmazenado(n, n.query1.field(QStringLiteral("NUMERO")).asInt(), status);
        if (gravado != status) {
            // Shown as stored (locked when the companion closed it), so that
            // no save writes the old status back.
            n.AbrirCabecalho(n.query1.field(QStringLiteral("NUMERO")).asInt());
            status = gravado;
        }
    }
    if (!statusGeraNFe(status))
        return true;
    // A failed validation keeps the save from running. The save must precede the hand-over,
    // because ExecutarNFe receives the series and number and not the data on screen. It also
    // precedes the question, so answering no still leaves the invoice saved. Calls that do not
    // come from the button skip both steps.
    if (peloBotao && (!n.ValidaGeracaoXml() || !n.Gravar(false)))
        return false;
    if (!Confirmar(QStringLiteral("Deseja gerar o arquivo XML da NF-e?")))
        return true;
    return ExecutarNFe(QStringLiteral("Gerar_XML"), n.query1.field(QStringLiteral("SERIE")).asString(),
                       n.query1.field(QStringLiteral("NUMERO")).asString(), QStringLiteral("0"));
}

void Visualizar(NotaFiscalVenda& n)
{
    // With no invoice open, both values go empty and the viewer is still called.
    const QString serie = n.query1.isActive() ? n.query1.field(QStringLiteral("SERIE")).asString() : QString();
    const QString numero = n.query1.isActive() ? n.query1.field(QStringLiteral("NUMERO")).asString() : QString();
    ExecutarNFe(QStringLiteral("Visualizar_NFE"), serie, numero, QStringLiteral("0"));
}

} // namespace impressao_nota
