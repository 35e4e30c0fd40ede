#include "costing/umov_atualizar_custo_hora_mensal_funcionario.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "costing/lancamentos_centro_custo.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_atualizar_custo_hora_mensal_funcionario::Tfrmmov_atualizar_custo_hora_mensal_funcionario(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_atualizar_custo_hora_mensal_funcionario"), parent)
{
    setWindowTitle(QStringLiteral("Atualização do Custo da Hora Mensal..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* texto = new QLabel(QStringLiteral("Recalcula o Custo da Hora Mensal de todos os Funcionários e o Custo Médio "
                                            "da Mão de Obra dos Centros de Custo."),
                             this);
    texto->setWordWrap(true);
    raiz->addWidget(texto);
    const auto botoes = BarraBotoesCustos(this, raiz, {{"&Gerar", "btngerar"}, {"&Sair", "btnsair"}});
    btngerar = botoes[0];
    btnsair = botoes[1];
    declareAction(QStringLiteral("gerar"), {[this](ui::Trigger) { btngerarClick(); }, btngerar, Qt::Key_F10, false, true});
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    TeclaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(460, 150);
}

void Tfrmmov_atualizar_custo_hora_mensal_funcionario::screenShown()
{
    btngerar->setFocus();
}

void Tfrmmov_atualizar_custo_hora_mensal_funcionario::btngerarClick()
{
    AbrirBarraProgresso(1, QStringLiteral("Recalculando o Custo da Hora Mensal..."));
    centrocusto::ResultadoCustoHora r;
    ExecutarFechandoBarraProgresso([&] {
        // One step: an interruption leaves every employee and centre as before.
        db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
        r = centrocusto::AtualizarCustoHoraFuncionarios(tr, EmpresaAtual, [](int feitos, int total) {
            if (frmbarra_progresso) {
                frmbarra_progresso->gauge->setMaximum(std::max(total, 1));
                AvancarBarraProgresso(feitos - frmbarra_progresso->gauge->value());
            }
        });
        tr.commit();
    });
    ObservacaoLog = QStringLiteral("Alteração do Custo da Hora Mensal");
    StatusLog = QStringLiteral("Alteração");
    for (const auto& l : r.funcionarios + r.centros) {
        ReferenciaLog = l.referencia;
        GravarLogSistemaAtual();
    }
    QString mensagem = QStringLiteral("Alteração do Custo da Hora Mensal do Funcionário Alterado...");
    if (!r.semHorasInsalubridade.isEmpty())
        mensagem += QStringLiteral("\n\nFuncionários sem Quantidade de Horas Mensais, sem o Adicional de "
                                   "Insalubridade:\n")
                    + r.semHorasInsalubridade.join(QLatin1Char('\n'));
    MensagemAtencao(mensagem);
    close();
}
