#pragma once
// "Exportação dos Dados Entre Empresas...": the chosen master-data tables of
// one company replaced by another's, table by table, walking the list until
// a table fails. The support variant has its own list, checks the companies
// before asking, shows progress and quotes the engine's reasons.
#include "maintenance/exportacao_empresas.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace ui {
class KeyFilter;
}

class Tfrmmov_exportacao_dados_entre_empresas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmmov_exportacao_dados_entre_empresas(QWidget* parent = nullptr);
    Tfrmmov_exportacao_dados_entre_empresas(const VarianteExportacao& variante, QWidget* parent);

    QLineEdit* edtempresa_origem = nullptr;
    QLineEdit* edtnome_empresa_origem = nullptr;
    QLineEdit* edtempresa_destino = nullptr;
    QLineEdit* edtnome_empresa_destino = nullptr;
    QCheckBox* cbempresa_origem = nullptr;
    QCheckBox* cbfiltrar_empresa_destino = nullptr;
    QListWidget* clblista_tabelas = nullptr;
    QPushButton* btnexportar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Exportar": true when every entry went through.
    bool btnexportarClick();
    void edtempresa_origemExit();
    void edtempresa_destinoExit();
    void edtempresa_origemButtonClick();
    void edtempresa_destinoButtonClick();

    const VarianteExportacao& variante() const { return variante_; }
    // Tests make a statement fail.
    GanchoExportacao gancho;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montar();
    void FormShow();
    // The company's name, empty when it is not registered.
    QString nomeEmpresa(const QString& codigo) const;
    // The company typed, left: its name shown, or refused where it was typed.
    void sairCodigo(QLineEdit* codigo, QLineEdit* nome);
    void pesquisar(QLineEdit* codigo, QLineEdit* nome);
    bool verificarEmpresas(bool mensagensSuporte);

    const VarianteExportacao& variante_;
    bool verificado_ = false;
    // "&Exportar" leaves the field being typed in first, as its click does.
    ui::KeyFilter* teclas_ = nullptr;
};

class Tfrmmov_exportacao_dados_entre_empresas_suporte : public Tfrmmov_exportacao_dados_entre_empresas {
    Q_OBJECT
public:
    explicit Tfrmmov_exportacao_dados_entre_empresas_suporte(QWidget* parent = nullptr)
        : Tfrmmov_exportacao_dados_entre_empresas(VarianteExportacaoSuporte(), parent)
    {
    }
};
