#pragma once
// Production machines of the company: the cost centre that carries their
// cost and the hours ("hh:mm") they are available on each weekday.
#include "frames/cadastro_base.h"

#include <QHash>

class Tfrmcad_maquina : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_maquina(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtcentro_custo = nullptr;
    // edthora_disponivel_segunda ... _domingo, by column.
    QHash<QString, ui::DataLineEdit*> edthoras;

protected:
    void valoresPadrao(db::RecordSet& registro) override;
    bool verificarCampos() override;
};
