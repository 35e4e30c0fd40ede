#include "fiscal_tables/cadastros_icms.h"

#include "app/formularios.h"
#include "app/mensagens.h"
#include "fiscal_tables/ucad_aliquota_estado.h"
#include "fiscal_tables/ucad_cest.h"
#include "fiscal_tables/ucad_classificacao_fiscal.h"
#include "fiscal_tables/ucad_motivo_desoneracao_icms.h"
#include "fiscal_tables/ucad_natureza_operacao.h"
#include "platform/db/query.h"

#include <QHeaderView>
#include <QKeyEvent>

GradeDetalhe::GradeDetalhe(db::Transaction& transacao, QWidget* parent)
    : QTableView(parent), dados(transacao), tr_(transacao)
{
    dados.afterPost = [this](db::RecordSet& r) {
        if (aposPostar)
            aposPostar(r);
        confirmar();
    };
    dados.afterDelete = [this](db::RecordSet&) { confirmar(); };
}

GradeDetalhe::~GradeDetalhe()
{
    dados.afterPost = nullptr;
    dados.afterDelete = nullptr;
}

void GradeDetalhe::definirColunas(const QList<ui::ColumnSpec>& colunas)
{
    if (!modelo) {
        modelo = new ui::DataTableModel(dados, this);
        modelo->setEditable(true);
    }
    modelo->setColumns(colunas);
    modelo->setupView(this);
}

void GradeDetalhe::confirmar()
{
    tr_.commitRetaining();
}

void GradeDetalhe::reabrir(const std::function<void(db::Query&)>& parametros)
{
    cancelar();
    dados.close();
    tr_.ensureActive();
    parametros(dados);
    dados.open();
}

void GradeDetalhe::cancelar()
{
    if (dados.isActive() && dados.isEditing())
        dados.cancel();
}

void GradeDetalhe::novaLinha()
{
    if (!dados.isActive() || dados.state() == db::DatasetState::Insert)
        return;
    if (dados.state() == db::DatasetState::Edit)
        dados.post();
    dados.append();
}

void GradeDetalhe::excluirLinha()
{
    if (!dados.isActive() || dados.state() == db::DatasetState::Insert)
        return;
    cancelar();
    if (!dados.isEmpty() && Confirmar(perguntaExclusao))
        dados.remove();
    novaLinha();
    setFocus(Qt::OtherFocusReason);
}

void GradeDetalhe::focusInEvent(QFocusEvent* evento)
{
    QTableView::focusInEvent(evento);
    if (entrando_ || evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason)
        return;
    entrando_ = true;
    bool ok = true;
    try {
        ok = !aoEntrar || aoEntrar();
    } catch (...) {
        entrando_ = false;
        throw;
    }
    entrando_ = false;
    if (!ok)
        return;
    if (dados.isActive() && dados.isEmpty())
        novaLinha();
    if (modelo && modelo->columnCount() > 0)
        setCurrentIndex(modelo->index(qMax(0, modelo->currentRow()), 0));
}

void GradeDetalhe::keyPressEvent(QKeyEvent* evento)
{
    // Rows leave only through the confirmation of the Delete key.
    if (evento->key() == Qt::Key_Delete)
        return;
    if ((evento->key() == Qt::Key_Down || evento->key() == Qt::Key_Insert) && dados.isActive() &&
        (evento->key() == Qt::Key_Insert || modelo->currentRow() >= modelo->rowCount() - 1)) {
        novaLinha();
        if (modelo->rowCount() > 0)
            setCurrentIndex(modelo->index(modelo->rowCount() - 1, qMax(0, currentIndex().column())));
        return;
    }
    QTableView::keyPressEvent(evento);
}

void GradeDetalhe::keyReleaseEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Delete && !(evento->modifiers() & Qt::ControlModifier)) {
        excluirLinha();
        return;
    }
    QTableView::keyReleaseEvent(evento);
}

bool GravarAntesDaGrade(TfrmCadastroBase& tela)
{
    bool gravou = false;
    const auto conexao = QObject::connect(&tela, &TfrmCadastroBase::registroGravado, [&gravou] { gravou = true; });
    try {
        tela.gravar(ui::Trigger::Program);
    } catch (...) {
        QObject::disconnect(conexao);
        throw;
    }
    QObject::disconnect(conexao);
    if (gravou)
        tela.ModoCadastro = 0;
    return gravou;
}

bool PositivoInformado(const db::Field& campo)
{
    return !campo.isNull() && campo.asDouble() > 0;
}

namespace {

template <typename Tela>
void registrar(const char* classe)
{
    RegistrarFormulario(QString::fromUtf8(classe), [] { return new Tela(); });
}

} // namespace

void RegistrarCadastrosIcms()
{
    registrar<Tfrmcad_classificacao_fiscal>("Tfrmcad_classificacao_fiscal");
    registrar<Tfrmcad_cest>("Tfrmcad_cest");
    registrar<Tfrmcad_aliquota_estado>("Tfrmcad_aliquota_estado");
    registrar<Tfrmcad_natureza_operacao>("Tfrmcad_natureza_operacao");
    registrar<Tfrmcad_motivo_desoneracao_icms>("Tfrmcad_motivo_desoneracao_icms");
}
