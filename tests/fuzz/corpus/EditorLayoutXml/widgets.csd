<GameFile><PropertyGroup Version="3.10.0.0"/><Content ctype="x"><Content>
      <ObjectData Name="Root" ctype="GameNodeObjectData"><Children>
        <AbstractNodeData Name="b" ctype="ButtonObjectData" Scale9Enable="True" ButtonText="t" OutlineEnabled="True" ShadowEnabled="True" DisplayState="False">
          <Size X="9" Y="9"/><NormalFileData Type="Normal" Path="n.png"/><OutlineColor A="9" R="1"/></AbstractNodeData>
        <AbstractNodeData Name="c" ctype="CheckBoxObjectData" CheckedState="True"><NormalBackFileData Type="PlistSubImage" Path="f" Plist="s.plist"/></AbstractNodeData>
        <AbstractNodeData Name="i" ctype="ImageViewObjectData" Scale9Enable="True" Scale9Width="2"><Size X="4" Y="4"/></AbstractNodeData>
        <AbstractNodeData Name="t" ctype="TextObjectData" LabelText="x" IsCustomSize="True" OutlineEnabled="True" HorizontalAlignmentType="HT_Right"/>
        <AbstractNodeData Name="a" ctype="TextAtlasObjectData" LabelText="12" CharWidth="4" CharHeight="4"/>
        <AbstractNodeData Name="m" ctype="TextBMFontObjectData" LabelText="m"/>
        <AbstractNodeData Name="f" ctype="TextFieldObjectData" MaxLengthEnable="True" MaxLengthText="3" PasswordEnable="True"/>
        <AbstractNodeData Name="p" ctype="PanelObjectData" ComboBoxIndex="2" Scale9Enable="True"><SingleColor R="1"/><ColorVector ScaleX="1"/></AbstractNodeData>
        <AbstractNodeData Name="s" ctype="ScrollViewObjectData" ScrollDirectionType="Vertical_Horizontal" BarEnabled="True"><InnerNodeSize Width="9" Height="9"/></AbstractNodeData>
        <AbstractNodeData Name="l" ctype="ListViewObjectData" DirectionType="Vertical" HorizontalType="Align_Right" ItemMargin="2">
          <Children><AbstractNodeData Name="item" ctype="ButtonObjectData"/></Children></AbstractNodeData>
        <AbstractNodeData Name="v" ctype="PageViewObjectData"><Children><AbstractNodeData Name="page" ctype="PanelObjectData"/></Children></AbstractNodeData>
        <AbstractNodeData Name="lb" ctype="LoadingBarObjectData" ProgressType="Right_To_Left" ProgressInfo="30"/>
        <AbstractNodeData Name="sl" ctype="SliderObjectData" PercentInfo="30" DisplayState="False"/>
        <AbstractNodeData Name="tabs" ctype="TabControlObjectData" HeaderPlace="LEFT" SelectedTabIndex="0"><Children>
          <AbstractNodeData ctype="TabItemObjectData"><Header TitleText="h"><TextColor R="1"/></Header>
            <Container ctype="PanelObjectData"/><Children><AbstractNodeData Name="in" ctype="TextObjectData"/></Children></AbstractNodeData>
        </Children></AbstractNodeData>
      </Children></ObjectData></Content></Content></GameFile>