#pragma once
// Cost centres of the company with their three lists: the employees who work
// in the centre (from which its average labour cost per hour is computed),
// the accounts charged to it and the auxiliary centres whose cost it takes a
// share of. The lists are typed against a stored centre: entering a list
// saves the centre first. A line is checked before it is stored; the average
// is stored with the employee line that changes it.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"

class QLineEdit;
class QTabWidget;

class Tfrmcad_centro_custo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_centro_custo(QWidget* parent = nullptr);

    QLineEdit* edtcusto_medio_mao_obra = nullptr;
    ui::DataComboBox* cbtipo = nullptr;
    ui::DataLineEdit* edtdata_inclusao_alteracao = nullptr;
    ui::DataCodeEdit* edtcodigo_plano_conta_sintetico = nullptr;
    ui::DataCodeEdit* edtcodigo_plano_conta_sintetico_receita = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;
    ui::DataCheckBox* cblistar_demonstrativo = nullptr;
    QTabWidget* pc = nullptr;
    QWidget* tsfuncionarios = nullptr;
    QWidget* tsplano_contas = nullptr;
    QWidget* tscentro_custo = nullptr;
    GradeDetalhe* RxDBGrid1 = nullptr;      // employees (IT_CENTRO_CUSTO)
    GradeDetalhe* RxDBGrid2 = nullptr;      // accounts (IT_CENTRO_CUSTO_PLANO_CONTAS)
    GradeDetalhe* dbcentro_custo = nullptr; // auxiliary centres (IT_CENTRO_CUSTO_AUX)

    // Entering a list: the centre is saved first and stays on the screen.
    bool entrarGrade();

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void registroCarregado() override;
    void prepararTela() override;

private:
    void montarFuncionarios(QWidget* pagina);
    void montarPlanosContas(QWidget* pagina);
    void montarCentrosAuxiliares(QWidget* pagina);
    void reabrirListas();
    void cancelarListas();
    // The centre of the screen (0 while it is not stored).
    int centroAtual() const;
    int proximaSequencia(const QString& tabela, const QString& colunaCentro);
    // Recomputes the average labour cost from the stored employee lines and
    // stores it in the centre's row, in the screen's transaction.
    void atualizarCustoMedio();
    void mostrarCustoMedio();
    // Leaves a list for the next page's list (or the save button).
    void irParaPagina(QWidget* pagina, QWidget* campo);
};
