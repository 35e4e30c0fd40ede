#pragma once
// The screens of the system and the module each belongs to. Opened from the
// support tools, or by the access check to register a screen opened for the
// first time (NomeFormularioNovaTela): then only behind the supervisor
// password, on a new row with the screen's caption and form name, closing
// once saved. No access check of its own and no history rows.
#include "frames/cadastro_base.h"

class Tfrmcad_tela_sistema : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_tela_sistema(QWidget* parent = nullptr);

    ui::DataLineEdit* edtname_form = nullptr;
    ui::DataCodeEdit* edtmodulo = nullptr;

    // Registering the screen the access check handed over.
    bool modoRegistro() const { return registro_; }

protected:
    void iniciarRegistro() override;
    void valoresPadrao(db::RecordSet& linha) override;
    void aposGravar(const QVariant& codigo) override;

private:
    Tfrmcad_tela_sistema(QString tituloNovaTela, QWidget* parent);

    QString tituloNovaTela_; // the caption the access check left, before this screen took its place
    QString nomeNovaTela_;
    bool registro_ = false;
};
