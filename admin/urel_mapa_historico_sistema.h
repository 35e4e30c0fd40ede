#pragma once
// The system history report: the entries of LOG_SISTEMA for a period and
// ranges of users and screens, grouped by user or by screen.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_historico_sistema : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_historico_sistema(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    CampoDataRelatorio* edtdata_inicial = nullptr;
    CampoDataRelatorio* edtdata_final = nullptr;
    QComboBox* cbstatus = nullptr;
    CampoCodigoRelatorio* edtusuario_inicial = nullptr;
    CampoCodigoRelatorio* edtusuario_final = nullptr;
    CampoCodigoRelatorio* edttela_inicial = nullptr;
    CampoCodigoRelatorio* edttela_final = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QCheckBox* cbusuario = nullptr;

    LayoutRelatorio* qr_usuario = nullptr;
    LayoutRelatorio* qr_tela_sistema = nullptr;

    // Fills the filters for one record of a record screen: every date since
    // 01/01/1990, every status, the caller's own screen and the record's
    // reference as the history writes it ("<descrição> ( <código> )").
    void PreencherParaRegistro(const QString& nomeFormularioChamador, const QString& descricao,
                               const QString& codigo);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& l, bool porUsuario);
};

// Registers the system's report screens with the form opener.
void RegistrarTelasRelatoriosSistema();

// A record screen's history button: opens the report modally, pre-filled for
// the record, and gives the caller back its title and screen code.
void AbrirHistoricoSistemaRegistro(const QString& nomeFormularioChamador, const QString& descricao,
                                   const QString& codigo);
