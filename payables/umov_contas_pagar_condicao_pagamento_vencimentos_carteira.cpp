#include "payables/umov_contas_pagar_condicao_pagamento_vencimentos_carteira.h"
#include "platform/ui/screen.h"

#include "frames/grade_detalhe.h"
#include "payables/operacao_pagar.h"
#include "receivables/campos_receber.h"
#include "receivables/regras_receber.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kEmissao = QStringLiteral("EMISSAO");
const QString kVencimento = QStringLiteral("VENCIMENTO");
const QString kValor = QStringLiteral("VALOR");

} // namespace

Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira(
    const DocumentoTitulosPagar& documento, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_condicao_pagamento_vencimentos_carteira"), parent), doc_(documento),
      trGrade_(dm->Interbase)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_condicao_pagamento_vencimentos_carteira"));
    setWindowTitle(QStringLiteral("Vencimento dos Títulos a Pagar..."));
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    auto* raiz = new QVBoxLayout(this);
    RxDBGrid1 = new GradeDetalhe(trGrade_, this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    auto& d = RxDBGrid1->dados;
    d.setSelectSql(
        SqlTitulosDocumentoPagar(doc_, QStringLiteral("SEQ, CAST(EMISSAO AS DATE) EMISSAO, CAST(VENCIMENTO AS DATE) VENCIMENTO, VALOR, SALDO, "
                                       "DATA_PAGAMENTO")));
    RxDBGrid1->definirColunas({{QStringLiteral("SEQ"), QStringLiteral("Parc."), 60, {}, {}, {}, {}, true},
                               {kEmissao, QStringLiteral("Emissão"), 100},
                               {kVencimento, QStringLiteral("Vencimento"), 100},
                               {kValor, QStringLiteral("Valor"), 120, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
                               {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 120, {}, QStringLiteral(",0.00"), {}, {},
                                true}});
    RxDBGrid1->colunaDecimal(kValor);
    RxDBGrid1->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("SALDO")};
    RxDBGrid1->pularAoEntrar = true;
    // Titles are never deleted here: the Delete key asks nothing and removes nothing.
    RxDBGrid1->perguntaExclusaoLinha = [] { return QString(); };
    RxDBGrid1->novaLinhaAposExcluir = false;
    d.removerLinha = [](const DadosGradeDetalhe::ValorLinha&) {};
    // A title with any payment is grey: it cannot be changed here.
    RxDBGrid1->modelo->setRowForeground([this](int linha) {
        return RxDBGrid1->modelo->value(linha, QStringLiteral("DATA_PAGAMENTO")).isNull() ? QColor()
                                                                                           : QColor(Qt::gray);
    });
    d.onNewRecord = [this](db::RecordSet& r) { r.field(kEmissao).setValue(doc_.emissao); };
    // The new row at the end, nothing typed into it, is dropped.
    RxDBGrid1->linhaIntocada = [](const db::RecordSet& r) {
        return r.state() == db::DatasetState::Insert && r.field(kVencimento).isNull() &&
               (r.field(kValor).isNull() || r.field(kValor).asDouble() == 0);
    };
    d.setUnreadableMessage(kEmissao, QStringLiteral("Data da Emissão do Título não informado ou inválido. Verifique...%1"));
    d.setUnreadableMessage(kVencimento,
                           QStringLiteral("Data do Vencimento do Título não informado ou inválido. Verifique...%1"));
    d.setValueSetter(kVencimento, [this](db::Field, const db::Typed& t) -> QVariant {
        const QDate data = t.date();
        if (!data.isValid())
            return {};
        const db::Field emissao = RxDBGrid1->dados.field(kEmissao);
        if (!emissao.isNull() && data < emissao.asDate()) {
            MensagemAtencao(QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"));
            return {};
        }
        return data;
    });
    // Each row is stored as it is posted (leaving it), on its own transaction;
    // a refusal drops the row's change.
    d.addObserver([this](db::RecordSet& r, db::RecordSet::Event e, int) {
        if (e == db::RecordSet::Event::BeforePost && r.isEditing() && !gravarLinha(r)) {
            linhaRecusada_ = true;
            r.cancel();
            // What another station did meanwhile (a payment) is shown.
            QTimer::singleShot(0, this, [this] { ler(); });
        }
    });
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha&, const DadosGradeDetalhe::DefinirValorLinha& definir) {
        if (!gravado_)
            return;
        definir(QStringLiteral("SEQ"), gravado_->chave.seq);
        definir(kEmissao, gravado_->emissao);
        definir(kVencimento, gravado_->vencimento);
        definir(kValor, gravado_->valor);
        definir(QStringLiteral("SALDO"), gravado_->saldo);
    };
    raiz->addWidget(RxDBGrid1);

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
    // "&Gravar" stores the row being typed, as leaving it would, and closes
    // only when it was stored: a refused row keeps the screen for a correction.
    connect(btnGravar, &QPushButton::clicked, this, [this] {
        if (gravarDigitado())
            close();
    });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    // Entering the value of a row without one proposes what the titles lack.
    connect(RxDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (!atual.isValid() || atual == anterior ||
                    RxDBGrid1->modelo->column(atual.column()).field != kValor)
                    return;
                const auto& dados = RxDBGrid1->dados;
                if (dados.isActive() && dados.field(QStringLiteral("DATA_PAGAMENTO")).isNull() &&
                    os::roundMoney(dados.field(kValor).asDouble()) == 0)
                    proporValor();
            });
    RxDBGrid1->definirTeclas(keys());
    resize(620, 460);
    ler();
}

Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::~Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira()
{
    // The grid's rows live on this dialog's transaction: they go first.
    delete RxDBGrid1;
    RxDBGrid1 = nullptr;
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::ler()
{
    {
        db::Transaction tr(dm->Interbase);
        titulos_ = TitulosDocumentoPagar(tr, doc_);
        tr.commit();
    }
    // A fresh view of the rows: what others stored since is seen.
    RxDBGrid1->cancelar();
    if (trGrade_.isActive())
        trGrade_.commit();
    RxDBGrid1->reabrir([this](db::Query& q) { VincularTitulosDocumentoPagar(q, doc_); });
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::btnlimparClick()
{
    RxDBGrid1->cancelar();
    RxDBGrid1->novaLinha();
    RxDBGrid1->setFocus();
    if (RxDBGrid1->modelo->rowCount() > 0)
        RxDBGrid1->setCurrentIndex(RxDBGrid1->modelo->index(RxDBGrid1->modelo->rowCount() - 1, 1));
}

double Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::somaTitulos()
{
    double soma = 0;
    db::Transaction tr(dm->Interbase);
    for (const TituloPagar& t : TitulosDocumentoPagar(tr, doc_))
        soma += t.valor;
    tr.commit();
    return os::roundMoney(soma);
}

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::proporValor()
{
    auto& d = RxDBGrid1->dados;
    const double soma = somaTitulos();
    double proposto = 0;
    if (os::roundMoney(doc_.valorDocumento) > soma) {
        proposto = os::roundMoney(doc_.valorDocumento - soma);
    } else if (doc_.ordemServico && doc_.valorDocumento != 0) {
        // The service order's amount becomes one more title, proposed once.
        proposto = doc_.valorDocumento;
        doc_.valorDocumento = 0;
    } else {
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    if (!d.isEditing())
        d.edit();
    d.field(kValor).setValue(proposto);
    return true;
}

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::gravarLinha(db::RecordSet& r)
{
    gravado_.reset();
    const bool inclusao = r.state() == db::DatasetState::Insert;
    LinhaVencimentoPagar linha;
    linha.seq = inclusao ? 0 : r.field(QStringLiteral("SEQ")).asInt();
    linha.emissao = r.field(kEmissao).asDate();
    linha.vencimento = r.field(kVencimento).asDate();
    linha.valor = r.field(kValor).asDouble();
    for (const TituloPagar& t : titulos_)
        if (t.chave.seq == linha.seq)
            linha.lido = &t;
    if (!inclusao && (!r.field(QStringLiteral("DATA_PAGAMENTO")).isNull() || !linha.lido)) {
        MensagemAtencao(QStringLiteral("Esse vencimento já foi Pago Parcialmente ou Integralmente. Impossível alterar "
                                       "o título do fornecedor. Verifique..."));
        return false;
    }
    TituloPagar gravado;
    if (!OperarPagarComHistorico([&](db::Transaction& tr) {
            gravado = GravarVencimentoPagar(tr, doc_, linha);
            return QList<RegistroLogPagar>{
                {ReferenciaLogTituloPagar(gravado.chave) + QStringLiteral(" Saldo..: ")
                     + FormatarValorReceber(gravado.saldo),
                 inclusao ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"), gravado.referencia}};
        }))
        return false;
    gravado_ = gravado;
    // The comparison of the next change of this title starts from what was stored.
    bool achou = false;
    for (TituloPagar& t : titulos_)
        if (t.chave.seq == gravado.chave.seq) {
            t = gravado;
            achou = true;
        }
    if (!achou)
        titulos_ << gravado;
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

bool Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::gravarDigitado()
{
    linhaRecusada_ = false;
    return RxDBGrid1->gravarPendente() && !linhaRecusada_;
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::closeEvent(QCloseEvent* evento)
{
    // The row being typed is asked about first; the titles' sum then counts it.
    if (!fechando_ && RxDBGrid1->hasInput() && !SairComAlteracoes([this] { return gravarDigitado(); })) {
        evento->ignore();
        return;
    }
    if (!fechando_ && !podeFechar()) {
        evento->ignore();
        return;
    }
    fechando_ = true;
    // What was not stored is discarded.
    RxDBGrid1->cancelar();
    ui::Screen::closeEvent(evento);
}

void Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira::reject()
{
    // Esc goes through the closing check; the close itself ends here.
    if (!fechando_) {
        close();
        return;
    }
    ui::Screen::reject();
}
