/*
 * Collects the company's own cheques that pay a supplier's titles, and prints copies and cheques
 * once the payment is recorded. Typed rows go through aceitarLinha, which checks them and keeps
 * the good ones in cheques_; completarPedido puts that list into the request of
 * TelaBaixaChequesPagar, and depoisDaBaixa works from the result handed back. Supplier and company
 * are read from the globals FornecedorAtual and EmpresaAtual, so these must not change before
 * depoisDaBaixa ends. The database reads made here use short transactions, closed before a message
 * or printout follows.
 */
#include "payables/umov_contas_pagar_baixa_titulo_com_cheque_emitido.h"

#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "receivables/campos_receber.h"
#include "services/funcoes_negocio.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/cheques_emitidos.h"
#include "treasury/regras_baixa_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// The leading "0" turns an empty field into 0 and leaves a typed number unchanged: "12" becomes
// "012", read as 12. Text that is not a plain number, such as "-5" ("0-5"), also gives 0, so
// callers need only test for values below 1.
int inteiroCampo(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }
// Gives an invalid QDate for an untouched, half-typed or impossible date such as 31/02/2024;
// callers test isValid().
QDate dataCampo(const QLineEdit* e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")); }
// The input mask leaves its slashes in text() even when nothing was typed, so isEmpty() cannot
// tell an untouched date from a wrong one. Looking for a digit can.
bool temDigitoCampo(const QLineEdit* e)
{
    const QString s = e->text();
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// The data source holds a single dummy row, which makes the detail band print once; the printed
// values come from d and the company parameters. fonte_ is handed over by address and is declared
// before relatorio_, so it is built first and destroyed last. Keep that order.
CopiaChequePagar::CopiaChequePagar(const DadosCopiaChequePagar& d)
    : fonte_({QStringLiteral("LINHA")}, {{QVariant(1)}})
{
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Copia de Cheques..."));
    relatorio_.setPaperCode(9); // A4
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(10);
    const Parsis& p = ParsisEmpresaAtual();
    using C = parsis::Coluna;
    const double largura = l.width();
    constexpr double Altura = 16;
    report::Band& b = l.detail;
    // Running vertical position of the copy. Each block prints at y and then moves it down, so the
    // order of the statements is the order on paper.
    double y = 0;
    b.addLabel({0, y, largura / 2, 24}, QStringLiteral("Cópia do Cheque Nº: %1").arg(d.cheque.numeroCheque))
        .setBold()
        .setPointSize(12);
    b.addLabel({largura / 2, y, largura / 2, 24}, QStringLiteral("R$ ") + os::formatNumber(d.cheque.valor, 2),
               Qt::AlignRight)
        .setBold()
        .setPointSize(12);
    y += 30;
    // Captures y by reference and advances it by 20 (16 of height plus 4 of gap) per call.
    const auto linha = [&](const QString& rotulo, const QString& valor) {
        b.addLabel({0, y, 110, Altura}, rotulo);
        b.addLabel({112, y, largura - 112, Altura}, valor).setBold();
        y += Altura + 4;
    };
    linha(QStringLiteral("Banco:"), QStringLiteral("%1 ( %2 )").arg(d.cheque.descricaoConta).arg(d.cheque.conta));
    linha(QStringLiteral("Vencimento:"), d.cheque.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    linha(QStringLiteral("Pago a:"), QStringLiteral("%1 ( %2 )").arg(d.fornecedor.nomeFornecedor).arg(d.fornecedor.fornecedor));
    linha(QStringLiteral("Endereço:"), d.fornecedor.enderecoFornecedor + QStringLiteral(" - ") + d.fornecedor.nomeCidade);
    linha(QStringLiteral("Referência:"), d.referencia);
    y += Altura;
    b.addLabel({0, y, largura, Altura},
               QStringLiteral("%1, %2 de %3 de %4")
                   .arg(p.texto(C::CIDADE))
                   .arg(d.hoje.day())
                   .arg(ObterNomeMesExtenso(d.hoje.month()))
                   .arg(d.hoje.year()),
               Qt::AlignRight);
    y += 3 * Altura;
    b.addLine(y, largura / 2, largura);
    b.addLabel({largura / 2, y + 2, largura / 2, Altura}, QStringLiteral("Emitente"), Qt::AlignHCenter);
    y += Altura + 4;
    linha(QStringLiteral("Emitente"), p.texto(C::INSTITUICAO));
    linha(QStringLiteral("CNPJ"), p.texto(C::CNPJ));
    // Set last, when y has passed every label: the steps above bring it to 254, and one more line
    // of margin makes the band 270 high. A line added above enlarges the band by itself.
    b.height = y + Altura;
}

Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido(
    QWidget* parent)
    : TelaBaixaChequesPagar(QStringLiteral("frmmov_contas_pagar_baixa_titulo_com_cheque_emitido"),
                            QStringLiteral("Baixa dos Títulos com Cheques Emitidos..."), TipoChequePagar::Emitido,
                            parent)
{
    // These captions must keep the order of the values that aceitarLinha passes to
    // adicionarLinhaGrade.
    montar({QStringLiteral("Conta"), QStringLiteral("Descrição da Conta Bancária"), QStringLiteral("Nº Cheque"),
            QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
}

void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::montarLinha(QBoxLayout* linha)
{
    edtconta_cheque = CampoEmLinhaReceber(this, linha, QStringLiteral("Conta"), QStringLiteral("edtconta_cheque"), 60);
    edtdescricao_conta_cheque = CampoEmLinhaReceber(this, linha, QStringLiteral("Descrição da Conta Bancária"),
                                                    QStringLiteral("edtdescricao_conta_cheque"), 220);
    // The description is filled by the account lookup, not by typing. aceitarLinha relies on this,
    // taking an empty description as a sign that no registered account was given.
    edtdescricao_conta_cheque->setReadOnly(true);
    edtdescricao_conta_cheque->setFocusPolicy(Qt::NoFocus);
    edtnumero_cheque =
        CampoEmLinhaReceber(this, linha, QStringLiteral("Nº Cheque"), QStringLiteral("edtnumero_cheque"), 80);
    edtemissao = CampoEmLinhaReceber(this, linha, QStringLiteral("Emissão"), QStringLiteral("edtemissao"), 90);
    edtvencimento = CampoEmLinhaReceber(this, linha, QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"), 90);
    for (QLineEdit* e : {edtemissao, edtvencimento})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor = CampoEmLinhaReceber(this, linha, QStringLiteral("Valor"), QStringLiteral("edtvalor"), 100);
    edtvalor->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    camposLinha_ = {edtconta_cheque, edtnumero_cheque, edtemissao, edtvencimento, edtvalor};
    // edtemissao is in the list above but not in this one: limparLinha presets it with today's
    // date, so its having text does not show that the user typed something.
    camposDigitados_ = {edtconta_cheque, edtnumero_cheque, edtvencimento, edtvalor};
    semCadastro_ = MensagemContaItemPagar;
    // A row without account goes to "Data Baixa".
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (edtconta_cheque->text().trimmed().isEmpty())
                                  edtdata_baixa->setFocus();
                              else
                                  keys().moveFocus(true);
                          },
                          false, edtconta_cheque});
    // Shows the description as soon as the field is left. The result is ignored here because
    // aceitarLinha repeats the lookup and acts on it.
    connect(edtconta_cheque, &QLineEdit::editingFinished, this,
            [this] { LerContaNosCampos(edtconta_cheque, edtdescricao_conta_cheque, QStringLiteral("Conta")); });
}

void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::limparLinha()
{
    for (QLineEdit* e : {edtconta_cheque, edtdescricao_conta_cheque, edtnumero_cheque, edtvencimento, edtvalor})
        e->clear();
    edtemissao->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
}

QList<double> Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::valoresCheques() const
{
    QList<double> r;
    for (const ChequeEmitidoBaixaPagar& c : cheques_)
        r << c.valor;
    return r;
}

// Returns true only when the row was added to cheques_ and the grid. False covers both a dropped
// row and a refused one; a refused row keeps its other fields so the user can correct it. The
// checks that need only the typed values come before the one that reads the database.
bool Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::aceitarLinha()
{
    // An account not on file is refused where it was typed, the row kept.
    if (!LerContaNosCampos(edtconta_cheque, edtdescricao_conta_cheque, QStringLiteral("Conta")))
        return false;
    // A blank account reads as 0 and ends here without a message, unlike the refusals below.
    if (inteiroCampo(edtconta_cheque) <= 0 || edtdescricao_conta_cheque->text().isEmpty()) {
        // A row without a registered account is dropped.
        limparLinha();
        return false;
    }
    // Its result is false in every case, so a check can report, place the focus and leave in one
    // return statement. esvaziar is used for the dates, whose wrong text is cleared after the
    // message has been shown.
    const auto recusar = [&](const QString& m, QLineEdit* campo, bool esvaziar = false) {
        MensagemAtencao(m);
        if (esvaziar)
            campo->clear();
        campo->setFocus();
        return false;
    };
    ChequeEmitidoBaixaPagar c;
    c.conta = inteiroCampo(edtconta_cheque);
    c.descricaoConta = edtdescricao_conta_cheque->text();
    c.numeroCheque = inteiroCampo(edtnumero_cheque);
    c.emissao = dataCampo(edtemissao);
    c.vencimento = dataCampo(edtvencimento);
    c.valor = ValorCampoPagar(edtvalor);
    // The text is added to the message only if it has digits, so an untouched field does not show
    // bare slashes. Both dates must be proved valid before they are compared below.
    if (!c.emissao.isValid())
        return recusar(QStringLiteral("Data de Emissão não Informada ou Inválido. Verifique...")
                           + (temDigitoCampo(edtemissao) ? edtemissao->text() : QString()),
                       edtemissao, true);
    if (c.numeroCheque < 1)
        return recusar(QStringLiteral("Nº do Cheque não Informado. Verifique..."), edtnumero_cheque);
    if (!c.vencimento.isValid())
        return recusar(temDigitoCampo(edtvencimento)
                           ? QStringLiteral("Data de Vencimento não Informada ou Inválido. Verifique...")
                                 + edtvencimento->text()
                           : QStringLiteral("Vencimento do Cheque não Informado. Verifique..."),
                       edtvencimento, true);
    // Equal dates pass: issued and due on 10/05 is accepted, due on 09/05 is refused.
    if (c.vencimento < c.emissao)
        return recusar(QStringLiteral("Data de Vencimento não pode ser Menor que a Data de Emissão. Verifique..."),
                       edtvencimento, true);
    if (c.valor <= 0)
        return recusar(QStringLiteral("Valor do Cheque não Informado. Verifique..."), edtvalor);
    bool repetido = false;
    // The same number may exist in two accounts, so 100 of account 1 and 100 of account 2 do not
    // clash. Rows accepted on this screen are compared first, since the database may not hold them
    // yet.
    for (const ChequeEmitidoBaixaPagar& x : cheques_)
        repetido = repetido || (x.conta == c.conta && x.numeroCheque == c.numeroCheque);
    if (!repetido) {
        // Skipped when the list already showed a repeat. The transaction ends with this block, so
        // it is not held open while the message below waits for the user.
        db::Transaction tr(dm->Interbase);
        repetido = ProcurarFolhaChequeEmitido(tr, c.conta, c.numeroCheque) > 0;
        if (tr.isActive())
            tr.commit();
    }
    if (repetido)
        return recusar(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema")
                           .arg(c.numeroCheque)
                           .arg(c.descricaoConta),
                       edtnumero_cheque);
    // The cheque and its grid row are added together and at the end, because removerCheque deletes
    // by grid row index. Adding or sorting only one of them would make it remove the wrong cheque.
    cheques_ << c;
    adicionarLinhaGrade({QString::number(c.conta), c.descricaoConta, QString::number(c.numeroCheque),
                         c.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                         c.vencimento.toString(QStringLiteral("dd/MM/yyyy")), os::formatNumber(c.valor, 2)});
    limparLinha();
    return true;
}

void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::completarPedido(PedidoChequesPagar& p)
{
    p.emitidos = cheques_;
}

// Makes two separate offers: paper copies, then the cheque printer. Refusing the first, or
// choosing no destination, still leads to the second. It uses r.emitidos rather than cheques_
// because items are matched by numero, which aceitarLinha does not fill in.
void Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::depoisDaBaixa(const ResultadoChequesPagar& r)
{
    if (Confirmar(QStringLiteral("Desejas imprimir uma cópia do(s) Cheque(s)?"))) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        const int destino = EscolherDestinoImpressao();
        if (destino >= 1 && destino <= 3) {
            AbrirParametrosEmpresa();
            DadosReciboFornecedor fornecedor;
            {
                db::Transaction tr(dm->Interbase);
                // Read once for all copies, as they share the supplier. If it is not found, the
                // copies are still printed with a default record.
                fornecedor = DadosFornecedorRecibo(tr, FornecedorAtual).value_or(DadosReciboFornecedor());
                if (tr.isActive())
                    tr.commit();
            }
            for (const ChequeEmitidoBaixaPagar& c : r.emitidos) {
                QStringList referencias;
                // Lists the titles this cheque paid, each one once even if several items of it
                // used the cheque. Installments 1 and 2 of document NF 120 give "NF 120/1, NF
                // 120/2".
                for (const ItemBaixaDinheiroPagar& i : r.itens)
                    if (i.item.chequeEmitido == c.numero) {
                        const QString ref = QStringLiteral("%1 %2/%3").arg(i.chave.documento).arg(i.chave.numero).arg(i.chave.seq);
                        if (!referencias.contains(ref))
                            referencias << ref;
                    }
                CopiaChequePagar copia({c, fornecedor, referencias.join(QStringLiteral(", ")), HojeEstacao()});
                // The hook is optional, and calling an empty std::function would throw.
                if (aoImprimirCopia)
                    aoImprimirCopia(copia);
                SaidaRelatorio(copia.relatorio(), destino, this);
            }
            report::closeAllPreviews();
        }
    }
    const Parsis& p = ParsisEmpresaAtual();
    // Both parameters must be "2". The question is the last operand, so companies that do not
    // print cheques at this point are never asked.
    if (p.texto(parsis::Coluna::UTILIZA_IMPRESSORA_CHEQUE) != QLatin1String("2")
        || p.texto(parsis::Coluna::IMPRIME_CHEQUE_NO_LANCAMENTO) != QLatin1String("2")
        || !Confirmar(QStringLiteral("Deseja Enviar os Registros para a Impressora de Cheques ?")))
        return;
    QString nome;
    {
        db::Transaction tr(dm->Interbase);
        nome = NomeFornecedorPagar(tr, FornecedorAtual);
        if (tr.isActive())
            tr.commit();
    }
    for (int i = 0; i < r.emitidos.size(); ++i) {
        // The first cheque was already agreed to by the question above, so three cheques ask twice
        // more. Answering no leaves the remaining ones unprinted but does not undo those already
        // sent.
        if (i > 0 && !Confirmar(QStringLiteral("Deseja Imprimir o Próximo Cheque ?"))) {
            MensagemAtencao(QStringLiteral("Procedimento Abortado."));
            return;
        }
        const ChequeEmitidoBaixaPagar& c = r.emitidos[i];
        QString banco;
        {
            db::Transaction tr(dm->Interbase);
            db::Query q(tr, QStringLiteral("SELECT BANCO_BOLETO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                           ":CONTA"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("CONTA", c.conta);
            q.open();
            // The bank code is padded to three digits: 1 becomes "001", 341 stays "341". An
            // account not found or without a bank gives a null string instead of "000".
            banco = q.isEmpty() || q.field(0).isNull() ? QString()
                                                       : QStringLiteral("%1").arg(q.field(0).asInt(), 3, 10, QLatin1Char('0'));
            if (tr.isActive())
                tr.commit();
        }
        ChequeAImprimir cheque;
        cheque.numero = c.numero;
        cheque.numeroCheque = c.numeroCheque;
        cheque.emissao = HojeEstacao();
        cheque.vencimento = c.vencimento;
        cheque.valor = c.valor;
        cheque.favorecido = nome;
        cheque.codigoBanco = banco;
        // Printed once: the pending-print screen of another station may be on it.
        if (ImprimirChequeEmitidoUmaVez(dm->Interbase, cheque, p.texto(parsis::Coluna::CIDADE)) ==
            ImpressaoChequeEmitido::JaImpresso)
            MensagemAtencao(MensagemChequeJaImpresso(c.numeroCheque));
    }
}

// F4 searches for an account and F3 opens the account form, both only from the account field.
// Returning true consumes the key; everything else goes on to the base class.
bool Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && objeto == edtconta_cheque) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F4) {
            // A code set by the program does not raise editingFinished, so the lookup is run here
            // after a successful search.
            if (PesquisarNoCampo(CadastroContaCorrente(), edtconta_cheque, edtdescricao_conta_cheque, windowTitle()))
                LerContaNosCampos(edtconta_cheque, edtdescricao_conta_cheque, QStringLiteral("Conta"));
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            {
                // The inner braces destroy restaurar before TelaAtual is assigned, so that the
                // assignment has the last word.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_pagar"));
            return true;
        }
    }
    return TelaBaixaChequesPagar::eventFilter(objeto, evento);
}
