#include "payables/umov_contas_pagar_condicao_pagamento_vencimentos_carteira.h"

#include "payables/operacao_pagar.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "receivables/regras_receber.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QDate dataCampoVencimentos(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }
QString textoDataVencimentos(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
bool temDigitoVencimentos(const QString& t) { return t.contains(QRegularExpression(QStringLiteral("\\d"))); }

} // namespace

Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira(
    const DocumentoTitulosPagar& documento, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_condicao_pagamento_vencimentos_carteira"), parent), doc_(documento)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_condicao_pagamento_vencimentos_carteira"));
    setWindowTitle(QStringLiteral("Vencimento dos Títulos a Pagar..."));
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    qrpagar.addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    qrpagar.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    qrpagar.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    qrpagar.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    qrpagar.addField(QStringLiteral("SALDO"), db::FieldType::Double);
    qrpagar.addField(QStringLiteral("PAGO"), db::FieldType::Integer);
    qrpagar.open();

    auto* raiz = new QVBoxLayout(this);
    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    modelo_ = new ui::DataTableModel(qrpagar, RxDBGrid1);
    modelo_->setColumns({{QStringLiteral("SEQ"), QStringLiteral("Parc."), 60},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 100},
                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 100},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 120, {}, QStringLiteral(",0.00")},
                         {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 120, {}, QStringLiteral(",0.00")}});
    // A title with any payment is grey: it cannot be changed here.
    modelo_->setRowForeground([this](int linha) {
        return modelo_->value(linha, QStringLiteral("PAGO")).toInt() > 0 ? QColor(Qt::gray) : QColor();
    });
    modelo_->setupView(RxDBGrid1);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->installEventFilter(this);
    raiz->addWidget(RxDBGrid1);

    auto* campos = new QGridLayout();
    auto campo = [this](const QString& nome, int largura, bool leitura = false) {
        return CampoDialogoReceber(this, this, nome, largura, leitura);
    };
    edtparcela = campo(QStringLiteral("edtparcela"), 60, true);
    edtemissao = campo(QStringLiteral("edtemissao"), 100);
    edtvencimento = campo(QStringLiteral("edtvencimento"), 100);
    edtvalor = campo(QStringLiteral("edtvalor"), 120);
    edtemissao->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor->setAlignment(Qt::AlignRight);
    const QStringList rotulos = {QStringLiteral("Parc."), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                                 QStringLiteral("Valor")};
    int c = 0;
    for (QLineEdit* e : {edtparcela, edtemissao, edtvencimento, edtvalor}) {
        campos->addWidget(new QLabel(rotulos[c], this), 0, c);
        campos->addWidget(e, 1, c++);
    }
    raiz->addLayout(campos);
    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar")},
                                      {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    btnGravar = lista[0];
    btnlimpar = lista[1];
    btnSair = lista[2];
    raiz->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(RxDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { editarLinha(i.row()); });
    // Enter stores the row from its value, and takes a grid row to the fields.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        declareAction(QStringLiteral("gravar_linha%1").arg(tecla),
                      {[this](ui::Trigger) { gravarLinha(); }, nullptr, tecla, false, false, edtvalor});
        declareAction(QStringLiteral("editar_linha%1").arg(tecla),
                      {[this](ui::Trigger) { editarLinha(RxDBGrid1->currentIndex().row()); }, nullptr, tecla, false,
                       false, RxDBGrid1});
    }
    resize(620, 460);
    ler();
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::ler()
{
    db::Transaction tr(dm->Interbase);
    titulos_ = TitulosDocumentoPagar(tr, doc_);
    tr.commit();
    qrpagar.emptyTable();
    for (const TituloPagar& t : titulos_)
        qrpagar.appendRecord({t.chave.seq, t.emissao, t.vencimento, t.valor, t.saldo, t.dataPagamento.isValid() ? 1 : 0});
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::editarLinha(int linha)
{
    if (linha < 0 || linha >= titulos_.size())
        return;
    const TituloPagar& t = titulos_[linha];
    seqEditado_ = t.chave.seq;
    edtparcela->setText(QString::number(t.chave.seq));
    edtemissao->setText(textoDataVencimentos(t.emissao));
    edtvencimento->setText(textoDataVencimentos(t.vencimento));
    edtvalor->setText(os::formatNumber(t.valor, 2));
    edtemissao->setFocus();
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::btnlimparClick()
{
    seqEditado_ = 0;
    edtparcela->clear();
    edtemissao->setText(textoDataVencimentos(doc_.emissao));
    edtvencimento->clear();
    edtvalor->clear();
    edtemissao->setFocus();
}

double Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::somaTitulos()
{
    double soma = 0;
    db::Transaction tr(dm->Interbase);
    for (const TituloPagar& t : TitulosDocumentoPagar(tr, doc_))
        soma += t.valor;
    tr.commit();
    return CentavosPagar(soma);
}

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::proporValor()
{
    if (os::parseNumber(edtvalor->text()) != 0)
        return true;
    const double soma = somaTitulos();
    if (CentavosPagar(doc_.valorDocumento) > soma) {
        edtvalor->setText(os::formatNumber(CentavosPagar(doc_.valorDocumento - soma), 2));
        return true;
    }
    if (doc_.ordemServico && doc_.valorDocumento != 0) {
        // The service order's amount becomes one more title, proposed once.
        edtvalor->setText(os::formatNumber(doc_.valorDocumento, 2));
        doc_.valorDocumento = 0;
        return true;
    }
    close();
    return false;
}

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::gravarLinha()
{
    LinhaVencimentoPagar linha;
    linha.seq = seqEditado_;
    linha.emissao = dataCampoVencimentos(edtemissao);
    linha.vencimento = dataCampoVencimentos(edtvencimento);
    linha.valor = os::parseNumber(edtvalor->text());
    if (!linha.emissao.isValid() && temDigitoVencimentos(edtemissao->text())) {
        MensagemAtencao(QStringLiteral("Data da Emissão do Título não informado ou inválido. Verifique...") + edtemissao->text());
        edtemissao->clear();
        edtemissao->setFocus();
        return false;
    }
    if (!linha.vencimento.isValid() && temDigitoVencimentos(edtvencimento->text())) {
        MensagemAtencao(QStringLiteral("Data do Vencimento do Título não informado ou inválido. Verifique...")
                        + edtvencimento->text());
        edtvencimento->clear();
        edtvencimento->setFocus();
        return false;
    }
    for (const TituloPagar& t : titulos_)
        if (t.chave.seq == seqEditado_)
            linha.lido = &t;
    TituloPagar gravado;
    const bool ok = OperarPagar([&](db::Transaction& tr) { gravado = GravarVencimentoPagar(tr, doc_, linha); },
                                [this](const ErroPagar&) { edtemissao->setFocus(); });
    if (!ok) {
        ler();
        return false;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual,
                     QStringLiteral("%1 Fornecedor..: %2 Numero..: %3 Serie..: %4 Parc.: %5 Saldo..: %6")
                         .arg(gravado.chave.documento)
                         .arg(gravado.chave.fornecedor)
                         .arg(gravado.chave.numero)
                         .arg(gravado.chave.serie)
                         .arg(gravado.chave.seq)
                         .arg(FormatarValorReceber(gravado.saldo)),
                     seqEditado_ > 0 ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"), gravado.referencia);
    ler();
    btnlimparClick();
    return true;
}

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::podeFechar()
{
    const double soma = somaTitulos();
    if (doc_.ordemServico)
        return true;
    const QString pergunta = PerguntaDiferencaPagar(doc_.valorDocumento, soma);
    if (pergunta.isEmpty() || !Confirmar(pergunta))
        return true;
    btnlimparClick();
    return false;
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::closeEvent(QCloseEvent* evento)
{
    if (!fechando_ && !podeFechar()) {
        evento->ignore();
        return;
    }
    fechando_ = true;
    ui::Screen::closeEvent(evento);
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::reject()
{
    close();
}

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == edtvalor && !proporValor())
        return true;
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (objeto == RxDBGrid1 && k->key() == Qt::Key_Delete)
            return true; // titles are never deleted here
        if (objeto == edtvencimento && enter) {
            const QDate v = dataCampoVencimentos(edtvencimento), e = dataCampoVencimentos(edtemissao);
            if (v.isValid() && e.isValid() && v < e) {
                MensagemAtencao(QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"));
                edtvencimento->clear();
                return true;
            }
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
