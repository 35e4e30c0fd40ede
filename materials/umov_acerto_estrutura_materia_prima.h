#pragma once
// Support tool: one material structure for every material of a group and
// subgroup.
#include "platform/ui/data_controls.h"
#include "platform/ui/screen.h"

class QPushButton;

class Tfrmmov_acerto_estrutura_materia_prima : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_acerto_estrutura_materia_prima(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtgrupo = nullptr;
    ui::DataCodeEdit* edtsubgrupo = nullptr;
    ui::DataCodeEdit* edtestrutura = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void gravar();
    void limpar();

protected:
    void screenShown() override;

private:
    void lerGrupo();
    void lerSubgrupo();
    void lerEstrutura();
    void pesquisarGrupo();
    void pesquisarSubgrupo();
    void pesquisarEstrutura();
};
