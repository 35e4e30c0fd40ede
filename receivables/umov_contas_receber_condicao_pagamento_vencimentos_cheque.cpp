#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_cheque.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "receivables/condicao_pagamento.h"
#include "treasury/cheques_recebidos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "receivables/campos_receber.h"
#include "receivables/vencimentos_cheque.h"
#include "services/sistema.h"
#include "treasury/campos_tesouraria.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "platform/ui/data_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void AbrirVencimentosCheque(const DocumentoTitulos& documento, ModoVencimentosCheque modo, QWidget* pai)
{
    RestaurarTelaAtiva restaurar{TituloTelaAtiva};
    Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque tela(documento, modo, pai);
    ui::dialogService().execDialog(tela);
}

Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque(
    const DocumentoTitulos& documento, ModoVencimentosCheque modo, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_condicao_pagamento_vencimentos_cheque"), parent),
      doc_(documento), modo_(modo)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_condicao_pagamento_vencimentos_cheque"));
    setWindowTitle(QStringLiteral("Vencimento dos Cheques Recebidos..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    cheques.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    cheques.addField(QStringLiteral("BANCO"), db::FieldType::Integer);
    cheques.addField(QStringLiteral("NOME_BANCO"), db::FieldType::VarChar, 50);
    cheques.addField(QStringLiteral("AGENCIA"), db::FieldType::VarChar, 10);
    cheques.addField(QStringLiteral("NUMERO_CONTA"), db::FieldType::VarChar, 15);
    cheques.addField(QStringLiteral("NUMERO_CHEQUE"), db::FieldType::Integer);
    cheques.addField(QStringLiteral("TITULAR"), db::FieldType::VarChar, 50);
    cheques.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    cheques.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    cheques.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    cheques.addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    cheques.open();

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout();
    CabecalhoReceber cab(this, topo, 4);
    edtconta = cab.campo(QStringLiteral("Conta"), QStringLiteral("edtconta"), 1, false);
    edtdescricao_conta =
        cab.campo(QStringLiteral("Descrição da Conta Bancária / Caixa"), QStringLiteral("edtdescricao_conta"), 3);
    edtconta->installEventFilter(this);
    raiz->addLayout(topo);
    RxDBGrid1 = GradeChequesReceber(this, QStringLiteral("RxDBGrid1"));
    modelo_ = new ui::DataTableModel(cheques, RxDBGrid1);
    modelo_->setColumns({{QStringLiteral("BANCO"), QStringLiteral("Código"), 55},
                         {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 150},
                         {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 70},
                         {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta"), 100},
                         {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
                         {QStringLiteral("TITULAR"), QStringLiteral("Nome do Títular"), 200},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, {}, QStringLiteral(",0.00")}});
    RxDBGrid1->setModel(modelo_);
    modelo_->setupView(RxDBGrid1);
    raiz->addWidget(RxDBGrid1, 1);
    connect(RxDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { editarLinha(i.row()); });

    auto* linha = new QHBoxLayout();
    FolhaChequeEmLinhaReceber(this, linha, QStringLiteral("Código"),
                              {&edtbanco, &edtnome_banco, &edtagencia, &edtnumero_conta, &edtnumero_cheque});
    edttitular = CampoEmLinhaReceber(this, linha, QStringLiteral("Nome do Títular"), QStringLiteral("edttitular"), 200);
    edttitular->setMaxLength(50);
    MaiusculasAoDigitar(edttitular);
    edtemissao = CampoEmLinhaReceber(this, linha, QStringLiteral("Emissão"), QStringLiteral("edtemissao"), 90);
    edtvencimento = CampoEmLinhaReceber(this, linha, QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"), 90);
    for (QLineEdit* e : {edtemissao, edtvencimento})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor = CampoEmLinhaReceber(this, linha, QStringLiteral("Valor"), QStringLiteral("edtvalor"), 90);
    edtvalor->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    raiz->addLayout(linha);

    BotoesRodapeReceber(this, raiz,
                        {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar"), &btnGravar},
                         {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar"), &btnlimpar},
                         {QStringLiteral("&Sair"), QStringLiteral("btnSair"), &btnSair}});
    // Both close the grid; closing does the closing work.
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, 0, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnlimpar, &QPushButton::clicked, this, [this] { novaLinha(); });
    connect(edtbanco, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::saiuBanco);
    connect(edtnumero_cheque, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::saiuNumeroCheque);
    connect(edtconta, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::saiuConta);
    connect(edtemissao, &QLineEdit::editingFinished, this, [this] {
        ConferirDataDigitada(edtemissao,
                             QStringLiteral("Data da Emissão do Cheque não informado ou inválido. Verifique..."));
    });
    connect(edtvencimento, &QLineEdit::editingFinished, this, [this] {
        ConferirDataDigitada(edtvencimento,
                             QStringLiteral("Data do Vencimento do Cheque não informado ou inválido. Verifique..."));
        const QDate emissao = DataDigitadaReceber(edtemissao);
        if (emissao.isValid() && DataDigitadaReceber(edtvencimento).isValid()
            && DataDigitadaReceber(edtvencimento) < emissao) {
            MensagemAtencao(QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"));
            edtvencimento->clear();
        }
    });
    edtagencia->installEventFilter(this);
    linha_ = LinhaDigitavel({edtbanco, edtagencia, edtnumero_conta, edtnumero_cheque, edttitular, edtemissao,
                             edtvencimento, edtvalor});
    // Enter in "Agência" of a row without a bank ends the list; in "Valor",
    // the row's last field, it stores the cheque.
    EnterNaAgenciaFolhaCheque(this, edtbanco, edtagencia, [this] {
        if (modo_ == ModoVencimentosCheque::Titulos)
            edtconta->setFocus();
        else
            btnGravar->setFocus();
    });
    AoEnterNoCampo(this, edtvalor, [this] { gravarLinha(); });
    // In the list it takes the chosen cheque to the row, to correct it.
    AoEnterNoCampo(this, RxDBGrid1, [this] { editarLinha(RxDBGrid1->currentIndex().row()); });
    resize(1060, 480);
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::screenShown()
{
    TituloTelaAtiva = windowTitle();
    if (modo_ == ModoVencimentosCheque::Adiantamento) {
        // The advance's receiving account, fixed.
        edtconta->setText(doc_.contaDeposito > 0 ? QString::number(doc_.contaDeposito) : QString());
        saiuConta();
        edtconta->setEnabled(false);
    }
    recarregar();
    novaLinha();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::recarregar()
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const QList<ChequeVencimento> lista = LerChequesDocumento(tr, doc_, modo_);
    tr.commit();
    cheques.emptyTable();
    for (const ChequeVencimento& c : lista)
        cheques.appendRecord({c.numero, c.banco, c.nomeBanco, c.agencia, c.numeroConta, c.numeroCheque, c.titular,
                              c.emissao, c.vencimento, c.valor, c.seq});
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::novaLinha()
{
    numeroEditado_ = seqEditado_ = 0;
    for (QLineEdit* e : {edtbanco, edtnome_banco, edtagencia, edtnumero_conta, edtnumero_cheque, edtvencimento, edtvalor})
        e->clear();
    edttitular->setText(QStringLiteral("O MESMO"));
    edtemissao->setText(doc_.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    linha_.mostrada();
    edtbanco->setFocus();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::editarLinha(int linha)
{
    if (linha < 0 || linha >= modelo_->rowCount())
        return;
    auto v = [&](const char* campo) { return modelo_->value(linha, QString::fromLatin1(campo)); };
    numeroEditado_ = v("NUMERO").toInt();
    seqEditado_ = v("SEQ").toInt();
    edtbanco->setText(v("BANCO").toString());
    edtnome_banco->setText(v("NOME_BANCO").toString());
    edtagencia->setText(v("AGENCIA").toString());
    edtnumero_conta->setText(v("NUMERO_CONTA").toString());
    edtnumero_cheque->setText(v("NUMERO_CHEQUE").toString());
    edttitular->setText(v("TITULAR").toString());
    edtemissao->setText(v("EMISSAO").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtvencimento->setText(v("VENCIMENTO").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtvalor->setText(os::formatNumber(v("VALOR").toDouble(), 2, false));
    linha_.mostrada();
    edtagencia->setFocus();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::saiuBanco()
{
    LerBancoNosCampos(edtbanco, edtnome_banco, QStringLiteral("Banco"));
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::entrouAgencia()
{
    // Title mode: a new cheque proposes what the titles still miss.
    if (modo_ != ModoVencimentosCheque::Titulos || os::parseNumber(edtvalor->text()) != 0)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const double soma = SomaTitulosDocumento(tr, doc_);
    tr.commit();
    if (os::roundMoney(doc_.valorDocumento) <= soma)
        return;
    // The value proposed on a row nothing was typed in is no cheque yet.
    const bool digitada = linha_.digitada();
    edtvalor->setText(os::formatNumber(os::roundMoney(doc_.valorDocumento - soma), 2, false));
    if (!digitada)
        linha_.mostrada();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::saiuNumeroCheque()
{
    const int numero = InteiroDigitadoReceber(edtnumero_cheque);
    if (numero <= 0)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const int outro = ProcurarFolhaCheque(tr, InteiroDigitadoReceber(edtbanco), edtagencia->text().trimmed(),
                                          edtnumero_conta->text().trimmed(), numero);
    tr.commit();
    if (outro > 0 && outro != numeroEditado_) {
        MensagemAtencao(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema")
                            .arg(numero)
                            .arg(edtnome_banco->text()));
        edtnumero_cheque->clear();
    }
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::saiuConta()
{
    LerContaNosCampos(edtconta, edtdescricao_conta, QStringLiteral("Conta"));
}

bool Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::gravarLinha()
{
    ChequeVencimento c;
    c.numero = numeroEditado_;
    c.seq = seqEditado_;
    c.banco = InteiroDigitadoReceber(edtbanco);
    c.agencia = edtagencia->text().trimmed();
    c.numeroConta = edtnumero_conta->text().trimmed();
    c.numeroCheque = InteiroDigitadoReceber(edtnumero_cheque);
    c.titular = edttitular->text().trimmed();
    c.emissao = DataDigitadaReceber(edtemissao);
    c.vencimento = DataDigitadaReceber(edtvencimento);
    c.valor = os::roundMoney(ui::typedNumber(edtvalor));
    c.observacao = doc_.observacao;
    const bool novo = c.numero <= 0;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        c = GravarChequeVencimento(tr, doc_, modo_, c);
        tr.commit();
    } catch (const ErroReceber& e) {
        MensagemAtencao(e.mensagem());
        return false;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual,
                     QStringLiteral("Numero..: %1 Banco..: %2 Cheque..: %3 Vencto..: %4")
                         .arg(c.numero)
                         .arg(edtnome_banco->text())
                         .arg(c.numeroCheque)
                         .arg(c.vencimento.toString(QStringLiteral("dd/MM/yyyy"))),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), doc_.referencia);
    recarregar();
    novaLinha();
    return true;
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::gravar()
{
    if (linha_.digitada() && !gravarLinha())
        return;
    close();
}

bool Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::fechar()
{
    if (modo_ == ModoVencimentosCheque::Titulos) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        const double soma = SomaTitulosDocumento(tr, doc_);
        tr.commit();
        const double total = os::roundMoney(doc_.valorDocumento);
        if (FormatarValorReceber(soma) != FormatarValorReceber(total)
            && Confirmar(QStringLiteral("Valor(es) dos títulos não fecha(m) com o valor total.\r\rValor total: R$ %1\r "
                                        "Valor lançado: R$ %2\r\r Diferença: R$ %3\r\rDesejas alterar algum "
                                        "lançamento de Cheque ?")
                             .arg(FormatarValorReceber(total), FormatarValorReceber(soma),
                                  FormatarValorReceber(total - soma)))) {
            novaLinha();
            return false;
        }
    }
    const bool fechou = OperarComLogReceber(
        [this](db::Transaction& tr) {
            return FecharVencimentosCheque(tr, doc_, modo_, InteiroDigitadoReceber(edtconta), HojeEstacao());
        },
        true);
    if (!fechou) {
        edtconta->setFocus();
        return false;
    }
    fechado_ = true;
    return true;
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::closeEvent(QCloseEvent* evento)
{
    // A cheque typed and not entered is asked about first ("Sim" stores it
    // as "&Gravar" does, the field being typed in left first); the closing
    // work then counts it.
    if (!fechado_ && linha_.digitada()
        && !SairComAlteracoes([this] { return leaveField(btnGravar) && gravarLinha(); })) {
        evento->ignore();
        return;
    }
    if (!fechado_ && !fechar()) {
        evento->ignore();
        return;
    }
    ui::Screen::closeEvent(evento);
}

bool Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtagencia && evento->type() == QEvent::FocusIn)
        entrouAgencia();
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == RxDBGrid1) {
            if (k->key() == Qt::Key_Delete)
                return true; // a cheque is never removed here
            return false;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Lookups (F4) and registers (F3) of the bank and the account.
        if ((objeto == edtbanco || objeto == edtconta) && (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F3)) {
            const bool eBanco = objeto == edtbanco;
            if (k->key() == Qt::Key_F3) {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(eBanco ? QStringLiteral("Tfrmcad_banco") : QStringLiteral("Tfrmcad_conta_corrente"),
                                nullptr, true);
            } else if (eBanco && PesquisarNoCampo(cadastros::banco(), edtbanco, edtnome_banco, windowTitle())) {
                saiuBanco();
            } else if (!eBanco
                       && PesquisarNoCampo(CadastroContaCorrente(), edtconta, edtdescricao_conta, windowTitle())) {
                saiuConta();
            }
            return true;
        }
        if (TeclaAgenciaFolhaCheque(objeto, k, edtbanco, edtagencia))
            return true;
        if (objeto == edtvalor && k->text() == QLatin1String(".")) {
            edtvalor->insert(QStringLiteral(","));
            return true;
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
