#include "production/umov_ordem_producao_faccao_baixa.h"

#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "production/tela_baixa_ordens.h"
#include "production/umov_ordem_producao_faccao_baixa_grade_produto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString tituloBaixaFaccao = QStringLiteral("Baixa das Ordens de Produção...");

} // namespace

Tfrmmov_ordem_producao_faccao_baixa::Tfrmmov_ordem_producao_faccao_baixa(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ordem_producao_faccao_baixa"), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_producao_faccao_baixa"));
    setWindowTitle(tituloBaixaFaccao);
    TituloTelaAtiva = tituloBaixaFaccao;
    const PartesBaixaOrdens partes = MontarTelaBaixaOrdens(
        *this,
        {QStringLiteral("Emissão"), QStringLiteral("Referência"), QStringLiteral("Cor"),
         QStringLiteral("Descrição do Produto"), QStringLiteral("Quantidade"), QStringLiteral("Baixado")},
        {85, 110, 160, 330, 90, 90}, [this] { FiltrarOrdensProducao(); }, [this] { screenShown(); });
    DBGrid1 = partes.grade;
    rbpendente = partes.pendente;
    rbbaixado = partes.baixado;
    rbtodos = partes.todos;
    btnbaixar = partes.baixar;
    btnestornar = partes.estornar;
    btnsair = partes.sair;
    DBGrid1->viewport()->setCursor(Qt::PointingHandCursor);
    connect(btnbaixar, &QPushButton::clicked, this, [this] { btnbaixarClick(); });
    connect(btnestornar, &QPushButton::clicked, this, [this] { btnestornarClick(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnbaixarClick(); });
    // Enter in the list writes the row off.
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { btnbaixarClick(); }, false, DBGrid1});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { btnbaixarClick(); }, false, DBGrid1});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, DBGrid1});
    TeclasAjudaHistoricoCliente(*this);
    resize(960, 560);
}

void Tfrmmov_ordem_producao_faccao_baixa::screenShown()
{
    if (rbpendente->isChecked())
        FiltrarOrdensProducao();
    else
        rbpendente->setChecked(true);
    DBGrid1->setFocus();
}

FiltroBaixa Tfrmmov_ordem_producao_faccao_baixa::filtro() const
{
    return FiltroEscolhido({DBGrid1, rbpendente, rbbaixado, rbtodos, btnbaixar, btnestornar, btnsair});
}

void Tfrmmov_ordem_producao_faccao_baixa::FiltrarOrdensProducao()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando as Ordens de Produção. Aguarde..."), true);
    {
        db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
        linhas_ = ListarBaixasFaccao(trgeral, EmpresaAtual, filtro());
        trgeral.commit();
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    const int atual = DBGrid1->currentRow();
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        const LinhaBaixaFaccao& l = linhas_[static_cast<size_t>(i)];
        const QStringList textos{l.emissao.isValid() ? l.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                 l.referencia,
                                 l.descricaoCor,
                                 l.descricaoProduto,
                                 os::formatNumber(l.quantidade, 3),
                                 l.quantidadeBaixada ? os::formatNumber(*l.quantidadeBaixada, 3) : QString()};
        // Black while pieces are left to write off, blue once all are.
        const QColor cor = l.pendente() ? QColor(Qt::black) : QColor(Qt::blue);
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setForeground(cor);
            DBGrid1->setItem(i, c, item);
        }
    }
    if (!linhas_.empty())
        DBGrid1->setCurrentCell(std::clamp(atual, 0, static_cast<int>(linhas_.size()) - 1), 0);
}

void Tfrmmov_ordem_producao_faccao_baixa::btnbaixarClick()
{
    baixar(false);
}

void Tfrmmov_ordem_producao_faccao_baixa::btnestornarClick()
{
    baixar(true);
}

void Tfrmmov_ordem_producao_faccao_baixa::baixar(bool estorno)
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= static_cast<int>(linhas_.size())) {
        MensagemAtencao(QStringLiteral("Ordem de Produção não selecionada. Verifique..."));
        DBGrid1->setFocus();
        return;
    }
    const LinhaBaixaFaccao l = linhas_[static_cast<size_t>(linha)];
    const double baixada = l.quantidadeBaixada.value_or(0);
    if (!estorno && !(l.quantidade > baixada)) {
        MensagemAtencao(QStringLiteral("A Referência  ") + l.referencia + QStringLiteral("  Cor  ") + l.descricaoCor +
                        QStringLiteral("  já se encontra Baixada. Verifique..."));
        return;
    }
    if (estorno && !(baixada > 0)) {
        MensagemAtencao(QStringLiteral("A Referência  ") + l.referencia + QStringLiteral("  Cor  ") + l.descricaoCor +
                        QStringLiteral("  não se encontra Baixado. Verifique..."));
        return;
    }
    PedidoBaixaGrade pedido;
    pedido.numero = l.numero;
    pedido.seq = l.seq;
    pedido.grade = l.grade;
    pedido.referencia = l.referencia;
    pedido.descricaoProduto = l.descricaoProduto;
    pedido.descricaoCor = l.descricaoCor;
    const std::optional<RespostaBaixaGrade> r =
        InformarBaixaGrade(estorno ? MembroBaixaGrade::EstornoProducao : MembroBaixaGrade::BaixaProducao, pedido, this);
    if (r && r->total > 0) {
        QString recusa;
        db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
        try {
            recusa = BaixarGradeOrdemProducao(trgeral, EmpresaAtual, l.numero, l.seq, r->quantidades, estorno);
            if (recusa.isEmpty())
                trgeral.commit();
            else
                trgeral.rollback();
        } catch (const ErroRegistroEmUso& e) {
            trgeral.rollback();
            MensagemAtencao(e.mensagem());
            return;
        }
        if (!recusa.isEmpty())
            MensagemAtencao(recusa);
    }
    FiltrarOrdensProducao();
    DBGrid1->setFocus();
}
